#pragma once
// The run's damage and kills, in all and by weapon, for the end screen and the run report.
// Enemies record every hit they take, with the weapon that dealt it when there is one; a hit
// from anything else (a test, a trap) counts only in the totals. The run starts it afresh.

#include <string>
#include <vector>

#include "platform/core/Ref.h"

class Weapon;

class DamageLedger {
 public:
  struct Row {
    ember::Ref<Weapon> weapon;
    /// The weapon's object name when it first hit (the report's key).
    std::string name;
    double damage = 0.0;
    int kills = 0;
  };

  /// Empties the ledger: a new run.
  static void Reset();
  /// One hit of `damage` (as the damage number shows it) by `by` (or none); `killed`: it was
  /// the enemy's last.
  static void Record(const Weapon* by, float damage, bool killed);

  /// Damage of every hit of the run, whoever dealt it.
  static double totalDamage() { return totalDamage_; }
  static int totalKills() { return totalKills_; }
  /// One row per weapon that has hit, in the order of their first hits.
  static const std::vector<Row>& rows() { return rows_; }
  /// The rows by damage dealt, most first (ties: more kills first, then first hit first).
  static std::vector<Row> RowsByDamage();

 private:
  static inline std::vector<Row> rows_;
  static inline double totalDamage_ = 0.0;
  static inline int totalKills_ = 0;
};
