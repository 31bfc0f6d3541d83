#include "progression/RunHud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "arena/EnemyController.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progression/GameSettings.h"

using namespace ember;

EMBER_COMPONENT(RunHud);

namespace {
// Formats into a stack buffer and hands the text over, so a changing counter never allocates
// once the text's own buffer is long enough.
template <class... Args>
void Show(Text& text, fmt::format_string<Args...> pattern, Args&&... args) {
  char buffer[64];
  auto result = fmt::format_to_n(buffer, sizeof buffer, pattern, std::forward<Args>(args)...);
  text.SetText(std::string_view(buffer, std::min(result.size, sizeof buffer)));
}
}

void RunHud::Start() {
  // The kill count runs for the whole process; the run's own kills start from here.
  killsAtStart_ = EnemyController::kills();
}

void RunHud::Update() {
  const long long kills = EnemyController::kills() - killsAtStart_;
  if (killsText && kills != shownKills_) {
    shownKills_ = kills;
    Show(*killsText, "击杀: {}", kills);
  }
  if (const PlayerHealthController* hero = PlayerHealthController::instance.get(); hero && healthText) {
    // Rounded up: a hero with a sliver of health left does not read 0.
    const int health = static_cast<int>(std::ceil(std::max(0.0f, hero->currentHealth)));
    const int maxHealth = static_cast<int>(std::ceil(hero->maxHealth));
    if (health != shownHealth_ || maxHealth != shownMaxHealth_) {
      shownHealth_ = health;
      shownMaxHealth_ = maxHealth;
      Show(*healthText, "生命: {}/{}", health, maxHealth);
    }
  }
  if (!frameTimeText) return;
  const bool on = GameSettings::Current().showFrameTime;
  if (frameTimeText->object().activeSelf() != on) frameTimeText->object().SetActive(on);
  const float ms = Time::unscaledDeltaTime * 1000.0f;
  averageMs_ = averageMs_ <= 0.0f ? ms : averageMs_ + 0.1f * (ms - averageMs_);
  sinceFrameText_ += Time::unscaledDeltaTime;
  // Four times a second: a readout that changes every frame cannot be read.
  if (on && sinceFrameText_ >= 0.25f) {
    sinceFrameText_ = 0.0f;
    Show(*frameTimeText, "帧: {:.1f} ms", averageMs_);
  }
}
