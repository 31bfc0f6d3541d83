#include "progression/SFXManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(SFXManager);

void SFXManager::Awake() {
  instance = this;
}

void SFXManager::PlaySFX(int sfxToPlay) {
  if (sfxToPlay < 0 || sfxToPlay >= static_cast<int>(soundEffects.size()) || !soundEffects[sfxToPlay]) {
    Log::Error("sound effect " + std::to_string(sfxToPlay) + " is not in the bank");
    return;
  }
  starts_.resize(soundEffects.size(), {-1, 0});
  auto& [frame, starts] = starts_[sfxToPlay];
  if (frame != Time::frameCount) frame = Time::frameCount, starts = 0;
  if (++starts > kMaxStartsPerFrame) return;
  AudioSource& source = *soundEffects[sfxToPlay];
  source.Stop();
  source.Play();
}

void SFXManager::PlaySFXPitched(int sfxToPlay) {
  if (sfxToPlay >= 0 && sfxToPlay < static_cast<int>(soundEffects.size()) && soundEffects[sfxToPlay])
    soundEffects[sfxToPlay]->SetPitch(Random::Range(0.8f, 1.2f));
  PlaySFX(sfxToPlay);
}
