/*
 * Fills one row of the end screen from figures the caller has already worked out, skipping
 * whichever of its three parts is not assigned.
 */
#include "progression/EndScreenWeaponRow.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace ember;

EMBER_COMPONENT(EndScreenWeaponRow);

void EndScreenWeaponRow::Show(std::string_view name, double damage, int kills, float fill) {
  if (nameText) nameText->SetText(std::string(name));
  if (bar) bar->SetFillAmount(fill);
  // Whole points, as the damage numbers show them.
  if (valueText) valueText->SetText(fmt::format("{:.0f} 伤害 · {} 击杀", std::round(damage), kills));
}
