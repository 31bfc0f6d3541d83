/*
 * Turns the start of a trigger contact into one hit of damageAmount on an active object tagged
 * Enemy that has an EnemyController.
 */
#include "weapons/激光独有敌人伤害.h"

#include "arena/EnemyController.h"
#include "platform/content/Reflect.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(激光独有敌人伤害);

void 激光独有敌人伤害::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Enemy") || !other.object().activeInHierarchy()) return;
  if (auto* enemy = other.GetComponent<EnemyController>()) enemy->TakeDamage(damageAmount, false, weapon.get());
}
