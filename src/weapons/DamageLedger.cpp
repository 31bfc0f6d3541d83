/*
 * Keeps running totals and per-weapon rows in static storage, shared by all callers until Reset.
 * Record updates the totals before it looks at the weapon, so the rows may add up to less than the
 * totals.
 */
#include "weapons/DamageLedger.h"

#include <algorithm>

#include "weapons/Weapon.h"

void DamageLedger::Reset() {
  rows_.clear();
  totalDamage_ = 0.0;
  totalKills_ = 0;
}

void DamageLedger::Record(const Weapon* by, float damage, bool killed) {
  totalDamage_ += damage;
  if (killed) ++totalKills_;
  if (!by) return;
  // A handful of weapons: a look along the rows is cheaper than any map.
  auto row = std::find_if(rows_.begin(), rows_.end(), [by](const Row& r) { return r.weapon.get() == by; });
  // Inserting can move the rows in memory, so `row` is taken anew from insert's result.
  if (row == rows_.end()) row = rows_.insert(rows_.end(), Row{by, by->object().name});
  row->damage += damage;
  if (killed) ++row->kills;
}

std::vector<DamageLedger::Row> DamageLedger::RowsByDamage() {
  // Sorting a copy leaves rows_ in first-hit order.
  std::vector<Row> sorted = rows_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
    if (a.damage != b.damage) return a.damage > b.damage;
    return a.kills > b.kills;
  });
  return sorted;
}
