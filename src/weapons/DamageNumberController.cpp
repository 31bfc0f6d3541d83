#include "weapons/DamageNumberController.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "weapons/DamageNumber.h"

using namespace ember;

EMBER_COMPONENT(DamageNumberController);

void DamageNumberController::Awake() {
  instance = this;
}

void DamageNumberController::SpawnDamage(float damageAmount, glm::vec3 location, bool 是否红色) {
  // lrint rounds in the default mode: to nearest, halves to the even neighbour.
  int rounded = static_cast<int>(std::lrint(damageAmount));
  DamageNumber& number = GetFromPool();
  number.Setup(rounded);
  number.SetupColor(是否红色);
  number.object().SetActive(true);
  number.transform().SetPosition(location);
}

DamageNumber& DamageNumberController::GetFromPool() {
  while (!numberPool.empty()) {
    // Widgets belong to the canvas; one destroyed with it is skipped.
    if (DamageNumber* idle = numberPool.pop_front().get()) return *idle;
  }
  Transform* parent = numberCanvas ? &numberCanvas->transform() : nullptr;
  return Instantiate(*numberToSpawn, parent);
}

void DamageNumberController::PlaceInPool(DamageNumber& numberToPlace) {
  numberToPlace.object().SetActive(false);
  numberPool.push_back(Ref<DamageNumber>(numberToPlace));
}
