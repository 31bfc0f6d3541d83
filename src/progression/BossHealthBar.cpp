/*
 * Polls the active boss each frame and copies its health to the slider; visibility, name and
 * maximum are redone only when the boss differs from the one remembered.
 */
#include "progression/BossHealthBar.h"

#include "arena/EnemyController.h"
#include "platform/content/Reflect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace ember;

EMBER_COMPONENT(BossHealthBar);

void BossHealthBar::Start() {
  if (bar) bar->SetActive(false);
}

void BossHealthBar::Update() {
  EnemyController* boss = EnemyController::activeBoss();
  if (boss != shown_.get()) {
    shown_ = boss;
    if (bar) bar->SetActive(boss != nullptr);
    if (boss && bossName) bossName->SetText(boss->object().name);
    if (boss && slider) slider->SetMaxValue(boss->maxHealth());
  }
  if (boss && slider) slider->SetValue(boss->health);
}
