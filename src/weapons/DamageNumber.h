#pragma once
// One floating damage number: shows a whole value, pops (grows past its size and settles),
// rises at a steady speed, fades over the last part of its life and goes back to the
// controller's reuse list when its life is over. A bigger hit is drawn in bigger type.

#include <cstdint>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class DamageNumber : public ember::Component {
 public:
  ember::Ref<ember::Text> damageText;
  /// Seconds a number stays visible; 0 or less: it never retires.
  float lifetime = 1.0f;
  /// World units per second upwards.
  float floatSpeed = 1.0f;

  /// Seconds of the pop, and the share of the life over which the number fades out.
  static constexpr float kPopSeconds = 0.16f;
  static constexpr float kFadeShare = 0.35f;

  void Awake() override;
  void Update() override;

  /// Restarts the life and shows `damageDisplay` in plain decimal.
  void Setup(int damageDisplay);
  /// Red for damage taken by the hero, white otherwise.
  void SetupColor(bool red);
  /// Shows `amount` (rounded, halves to even) for a hit on `source`, restarting the life; the
  /// type grows with the size of the hit.
  void Show(float amount, const void* source, bool red);
  /// Adds a further hit on the same source into this number: the sum shows and pops again.
  void Add(float amount);

  float lifeCounter() const { return lifeCounter_; }
  /// Seconds since the number was shown.
  float age() const { return age_; }
  float amount() const { return amount_; }
  const void* source() const { return source_; }
  bool red() const { return red_; }
  /// Counts the shows, so that a stale reference to a reused widget can be told apart.
  std::uint32_t serial() const { return serial_; }

  template <class V>
  void Reflect(V& v) {
    v("damageText", damageText);
    v("lifetime", lifetime, ember::Above(0, 60));
    v("floatSpeed", floatSpeed, ember::AtLeast(0, 1000));
  }

 private:
  void ShowValue(int value);
  float lifeCounter_ = 0.0f;
  float age_ = 0.0f;
  float popAge_ = 0.0f;
  float amount_ = 0.0f;
  const void* source_ = nullptr;
  bool red_ = false;
  int baseFontSize_ = 36;
  std::uint32_t serial_ = 0;
};
