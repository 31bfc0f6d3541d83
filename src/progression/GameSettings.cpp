/*
 * Holds the settings in force in one static object and moves them to and from integer preferences.
 * One table ties each key to its member, and Load and Set both walk it, so a setting left out of
 * it would be neither read nor saved. Both finish by replacing the stored object and sending the
 * volumes to the audio buses.
 */
#include "progression/GameSettings.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/storage/Storage.h"

using namespace ember;

namespace {

GameSettings& Stored() {
  static GameSettings settings;
  return settings;
}

// The preference key of each setting, with the setting it holds.
struct Entry {
  const char* key;
  // One of the two member pointers is set and the other null; number is tested first.
  int GameSettings::*number;
  bool GameSettings::*flag;
};
constexpr Entry kEntries[] = {
    {"settings.musicVolume", &GameSettings::musicVolume, nullptr},
    {"settings.effectsVolume", &GameSettings::effectsVolume, nullptr},
    {"settings.screenShake", nullptr, &GameSettings::screenShake},
    {"settings.reduceMotion", nullptr, &GameSettings::reduceMotion},
    {"settings.damageNumbers", nullptr, &GameSettings::damageNumbers},
    {"settings.tidyDamageNumbers", nullptr, &GameSettings::tidyDamageNumbers},
    {"settings.showFrameTime", nullptr, &GameSettings::showFrameTime},
};

int ValueOf(const GameSettings& s, const Entry& e) {
  return e.number ? s.*e.number : (s.*e.flag ? 1 : 0);
}

}

const GameSettings& GameSettings::Current() {
  return Stored();
}

void GameSettings::Load() {
  GameSettings loaded;
  const GameSettings defaults;
  for (const Entry& e : kEntries) {
    const int value = Prefs::GetInt(e.key, ValueOf(defaults, e));
    // A bad value falls back to the default and is not clamped: a stored music volume of 150 gives
    // 70, not 100.
    if (e.number)
      loaded.*e.number = (value >= 0 && value <= 100) ? value : defaults.*e.number;
    else
      loaded.*e.flag = value == 0 || value == 1 ? value == 1 : defaults.*e.flag;
  }
  Stored() = loaded;
  Apply(loaded);
}

void GameSettings::Set(const GameSettings& settings) {
  GameSettings next = settings;
  next.musicVolume = std::clamp(next.musicVolume, 0, 100);
  next.effectsVolume = std::clamp(next.effectsVolume, 0, 100);
  // Compares with the settings still in force, so Stored() must be replaced after this loop or no
  // change would be written.
  for (const Entry& e : kEntries)
    if (ValueOf(next, e) != ValueOf(Stored(), e)) Prefs::SetInt(e.key, ValueOf(next, e));
  Stored() = next;
  Apply(next);
}

void GameSettings::Apply(const GameSettings& settings) {
  AudioOutput& output = AudioOutput::Current();
  output.SetBusVolume(AudioBus::Effects, static_cast<float>(settings.effectsVolume) / 100.0f);
  output.SetBusVolume(AudioBus::Music, static_cast<float>(settings.musicVolume) / 100.0f);
}
