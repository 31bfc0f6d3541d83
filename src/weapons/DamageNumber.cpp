#include "weapons/DamageNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progression/GameSettings.h"
#include "weapons/DamageNumberController.h"

using namespace ember;

EMBER_COMPONENT(DamageNumber);

void DamageNumber::Awake() {
  if (damageText) baseFontSize_ = damageText->fontSize;
}

void DamageNumber::Update() {
  float dt = Time::deltaTime;
  age_ += dt;
  popAge_ += dt;
  if (lifeCounter_ > 0.0f) {
    lifeCounter_ -= dt;
    if (lifeCounter_ <= 0.0f)
      if (DamageNumberController* controller = DamageNumberController::instance.get()) {
        controller->PlaceInPool(*this);
        return;
      }
  }
  Transform& t = transform();
  t.SetPosition(t.position() + glm::vec3(0.0f, floatSpeed * dt, 0.0f));
  if (!damageText) return;
  // The pop: from 0.6 of the size up to 1.3 in the first half, back to 1 in the second.
  float scale = 1.0f;
  if (popAge_ < kPopSeconds && !GameSettings::Current().reduceMotion) {
    float half = kPopSeconds * 0.5f;
    scale = popAge_ < half ? 0.6f + 0.7f * (popAge_ / half) : 1.3f - 0.3f * ((popAge_ - half) / half);
  }
  damageText->drawScale = scale;
  float fade = lifetime > 0.0f ? std::clamp(lifeCounter_ / (kFadeShare * lifetime), 0.0f, 1.0f) : 1.0f;
  damageText->tint.a = fade;
}

void DamageNumber::ShowValue(int value) {
  if (!damageText) return;
  // Hits are frequent: the digits fit the string's own small buffer, nothing is allocated.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  damageText->text.assign(digits, end);
  // A tenfold hit is half again as tall, up to twice the size; steps of four keep the number of
  // type sizes (each drawn once and kept) small.
  float grow = 1.0f + 0.5f * std::log10(std::max(1.0f, std::fabs(static_cast<float>(value))));
  int size = static_cast<int>(std::lround(baseFontSize_ * std::min(grow, 2.0f) / 4.0f)) * 4;
  damageText->fontSize = std::max(4, size);
  damageText->drawScale = GameSettings::Current().reduceMotion ? 1.0f : 0.6f;
  damageText->tint.a = 1.0f;
  popAge_ = 0.0f;
}

void DamageNumber::Setup(int damageDisplay) {
  lifeCounter_ = lifetime;
  age_ = 0.0f;
  amount_ = static_cast<float>(damageDisplay);
  source_ = nullptr;
  ++serial_;
  ShowValue(damageDisplay);
}

void DamageNumber::Show(float amount, const void* source, bool red) {
  // lrint rounds in the default mode: to nearest, halves to the even neighbour.
  Setup(static_cast<int>(std::lrint(amount)));
  amount_ = amount;
  source_ = source;
  SetupColor(red);
}

void DamageNumber::Add(float amount) {
  amount_ += amount;
  ShowValue(static_cast<int>(std::lrint(amount_)));
}

void DamageNumber::SetupColor(bool red) {
  red_ = red;
  if (!damageText) return;
  damageText->color = red ? Color::Red() : Color::White();
  // A dark rim keeps white and red numbers readable on any ground.
  damageText->outlineColor = {0.08f, 0.03f, 0.02f, 0.9f};
}
