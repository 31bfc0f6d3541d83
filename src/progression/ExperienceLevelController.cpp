/*
 * Turns fallen gems into experience and experience into weapon offers. SpawnExp takes a gem from
 * the pool registry and queues a record of it; when too many lie on the ground, the oldest are
 * sent to the hero. GetExp fills the current level and, at the threshold, LevelUp stops time,
 * draws the weapons and fills the buttons. The ground count is kept by the gems themselves.
 */
#include "progression/ExperienceLevelController.h"

#include <algorithm>

#include "arena/ArenaBounds.h"
#include "arena/LevelManager.h"
#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/ExpPickup.h"
#include "progression/LevelUpBurst.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/PlayerStatController.h"
#include "progression/SFXManager.h"
#include "progression/UIController.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(ExperienceLevelController, UIController, SFXManager, PlayerController, PlayerStatController);

void ExperienceLevelController::Awake() {
  instance = this;
}

void ExperienceLevelController::SpawnExp(glm::vec3 position, int expValue) {
  SceneObject* gem = PoolResourceManager::Instance().GetObjectFromPool(pickup->object(), true, 1, true);
  if (!gem) return;
  gem->transform().SetPosition(ArenaBounds::Clamp(position));
  ExpPickup* pickupOfGem = gem->GetComponent<ExpPickup>();
  pickupOfGem->expValue = expValue;
  // The drop number ties the entry to this fall: once the pooled gem is taken again its number
  // differs, and the old entry counts as stale.
  drops_.push_back({pickupOfGem, pickupOfGem->drops()});
  SendOldestGemsIn();
}

bool ExperienceLevelController::StillOnGround(const Drop& d) const {
  const ExpPickup* gem = d.gem.get();
  return gem && gem->onGround() && gem->drops() == d.drop && gem->object().activeInHierarchy();
}

void ExperienceLevelController::SendOldestGemsIn() {
  // Stale heads go even under the cap, live ones only above it. The count falls as a gem takes
  // off, so with a cap of 300 the 301st gem sends in just the oldest.
  while (!drops_.empty() && (!StillOnGround(drops_.front()) || gemsOnGround_ > maxGemsOnGround)) {
    Drop oldest = drops_.pop_front();
    if (StillOnGround(oldest)) oldest.gem->FlyToHero();
  }
  // Gems collected out of order leave stale entries behind the oldest; past twice the cap
  // they are swept out, in order, so the queue stays as long as the ground's gems.
  if (drops_.size() > 2 * static_cast<std::size_t>(std::max(maxGemsOnGround, 16))) {
    // With a cap of 300 the sweep starts at 601 entries. The count is fixed first, so entries
    // pushed back are not visited again.
    for (std::size_t n = drops_.size(); n > 0; --n) {
      Drop d = drops_.pop_front();
      if (StillOnGround(d)) drops_.push_back(d);
    }
  }
}

void ExperienceLevelController::GetExp(int amountToGet) {
  // With the maximum at 50, level 50 still gains experience and can reach 51, where gems stop
  // counting.
  if (currentLevel > 最大等级) return;
  currentExperience += amountToGet;
  int need = currentLevel * 10;
  if (currentExperience >= need) LevelUp();
  UIController::instance->UpdateExperience(currentExperience, need, currentLevel);
  SFXManager::instance->PlaySFXPitched(2);
}

void ExperienceLevelController::LevelUp() {
  // The surplus is not carried over: 12 points at level 1, which needs 10, leave 0.
  currentExperience = 0;
  ++currentLevel;
  ++levelUps_;
  SFXManager::instance->PlaySFX(SFXManager::kLevelUp);
  if (firstLevelUpAt_ < 0.0) firstLevelUpAt_ = LevelManager::instance ? LevelManager::instance->timer() : 0.0;
  UIController& ui = *UIController::instance;
  ui.levelUpPanel->SetActive(true);
  Time::timeScale = 0.0f;
  if (LevelUpBurst::instance) LevelUpBurst::instance->Burst();

  weaponsToUpgrade.clear();
  PlayerController& hero = *PlayerController::instance;
  std::vector<Ref<Weapon>>& candidates = candidates_;  // kept between level-ups
  // Copied, because the draw below erases entries and the hero's own lists must stay whole.
  candidates.assign(hero.assignedWeapons.begin(), hero.assignedWeapons.end());
  // New weapons are offered only while a slot is free: carried weapons (assigned and fully
  // levelled) fewer than the hero's weapon slots.
  int carried = static_cast<int>(hero.assignedWeapons.size() + hero.fullyLevelledprivateWeapons.size());
  if (carried < hero.maxWeapons)
    candidates.insert(candidates.end(), hero.unassignedWeapons.begin(), hero.unassignedWeapons.end());
  // Each picked entry is erased so it cannot be drawn again; fewer than three candidates give a
  // shorter offer.
  for (int pick = 0; pick < 3 && !candidates.empty(); ++pick) {
    int i = Random::Range(0, static_cast<int>(candidates.size()));
    weaponsToUpgrade.push_back(candidates[i]);
    candidates.erase(candidates.begin() + i);
  }

  for (std::size_t i = 0; i < weaponsToUpgrade.size() && i < ui.levelUpButtons.size(); ++i)
    ui.levelUpButtons[i]->UpdateButtonDisplay(*weaponsToUpgrade[i]);
  // Buttons past the offer are hidden, as they may still show an earlier one.
  for (std::size_t i = 0; i < ui.levelUpButtons.size(); ++i)
    ui.levelUpButtons[i]->object().SetActive(i < weaponsToUpgrade.size());

  PlayerStatController::instance->UpdateDisplay();
}
