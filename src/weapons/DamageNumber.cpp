#include "weapons/DamageNumber.h"

#include <charconv>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "weapons/DamageNumberController.h"

using namespace ember;

EMBER_COMPONENT(DamageNumber);

void DamageNumber::Update() {
  float dt = Time::deltaTime;
  if (lifeCounter_ > 0.0f) {
    lifeCounter_ -= dt;
    if (lifeCounter_ <= 0.0f)
      if (DamageNumberController* controller = DamageNumberController::instance.get())
        controller->PlaceInPool(*this);
  }
  Transform& t = transform();
  t.SetPosition(t.position() + glm::vec3(0.0f, floatSpeed * dt, 0.0f));
}

void DamageNumber::Setup(int damageDisplay) {
  lifeCounter_ = lifetime;
  if (!damageText) return;
  // Hits are frequent: the digits fit the string's own small buffer, nothing is allocated.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, damageDisplay).ptr;
  damageText->text.assign(digits, end);
}

void DamageNumber::SetupColor(bool red) {
  if (damageText) damageText->color = red ? Color::Red() : Color::White();
}
