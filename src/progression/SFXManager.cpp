/*
 * Plays sounds from a bank by index; an index out of range or an empty slot is logged instead of
 * played.
 */
#include "progression/SFXManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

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
  AudioSource& source = *soundEffects[sfxToPlay];
  source.Stop();
  source.Play();
}

void SFXManager::PlaySFXPitched(int sfxToPlay) {
  // Checked here too because the pitch is set before PlaySFX runs its own test; a bad index still
  // reaches that test and is logged.
  if (sfxToPlay >= 0 && sfxToPlay < static_cast<int>(soundEffects.size()) && soundEffects[sfxToPlay])
    soundEffects[sfxToPlay]->SetPitch(Random::Range(0.8f, 1.2f));
  PlaySFX(sfxToPlay);
}
