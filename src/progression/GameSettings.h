#pragma once
// The player's settings: volumes, screen shake, damage numbers and the frame-time readout.
// Each is one integer in the preferences file, written when it changes and read when a scene
// starts, so a change holds at once and across starts.

class GameSettings {
 public:
  /// 0 ... 100.
  int musicVolume = 70;
  int effectsVolume = 100;
  bool screenShake = true;
  /// Turns every movement that is only decoration off (the shake among them).
  bool reduceMotion = false;
  bool damageNumbers = true;
  /// Hits on one enemy close together add into one number, and few numbers stay on screen.
  bool tidyDamageNumbers = false;
  bool showFrameTime = false;

  /// The settings in force (the defaults until Load).
  static const GameSettings& Current();
  /// Reads every setting from the preferences (a missing or out-of-range value is its
  /// default) and applies them.
  static void Load();
  /// Makes `settings` the ones in force: applies them and writes those that changed.
  static void Set(const GameSettings& settings);

  /// Whether the view may shake now.
  bool shakeOn() const { return screenShake && !reduceMotion; }

  bool operator==(const GameSettings&) const = default;

 private:
  static void Apply(const GameSettings& settings);
};
