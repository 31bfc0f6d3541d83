#pragma once
// The melee enemy: runs straight at the hero, hurts the hero on contact (then pauses before it
// can hurt again), is pushed back when a hit asks for it, and at zero health goes back to its
// pool leaving an experience gem (and sometimes a coin) behind.
//
// Enemies are pooled. An enemy taken from its pool starts as a fresh enemy of its template: the
// template's health and speed are kept from the moment the pool made the object and put back
// on every take; an enemy is also put back so when it returns, because the pool makes new
// enemies by copying idle ones.
//
// Grades: an enemy of grade 精英怪 is made from an ordinary one when it is taken (MakeElite),
// and is ordinary again when it goes back. A BOSS is a template of its own; while one is active
// it is the arena's boss (for the HUD's bar), and its death drops its chest.

#include <map>
#include <optional>
#include <string>

#include "arena/怪物品级.h"
#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {
class Rigidbody2D;
class SpriteRenderer;
}
class HitFlash;

class Weapon;

/// A spawner's content rule for the template it spawns at `field`: it carries an EnemyController
/// (one without would neither move, hurt nor die), and a boss's is of grade BOSS when `boss`.
std::optional<ember::FieldProblem> SpawnsAnEnemy(const ember::SceneObject* enemy, const std::string& field,
                                                 bool boss = false);
/// SpawnsAnEnemy for each entry of a table (waves, bosses) at `list`: the first problem.
template <class Entries>
std::optional<ember::FieldProblem> EachSpawnsAnEnemy(const Entries& entries, const std::string& list,
                                                     bool boss = false) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (auto problem = SpawnsAnEnemy(entries[i].enemyToSpawn.get(),
                                     list + "/" + std::to_string(i) + "/enemyToSpawn", boss))
      return problem;
  return std::nullopt;
}

class EnemyController : public ember::Component {
 public:
  /// The enemy's own body; taken from its object at the start step.
  ember::Ref<ember::Rigidbody2D> theRB;
  /// World units per second towards the hero; negative while knocked back.
  float moveSpeed = 0.0f;
  /// Damage to the hero per hit.
  float damage = 0.0f;
  /// Seconds after a hit before the enemy can hit again.
  float hitWaitTime = 1.0f;
  float health = 5.0f;
  /// Seconds a knock-back lasts.
  float knockBackTime = 0.5f;
  /// Experience value of the gem left at death.
  int expToGive = 1;
  /// Value of the coin dropped at death, and the chance (0 ... 1) that one is dropped.
  int coinValue = 1;
  float coinDropRate = 0.5f;
  /// The colour of the burst and the mark a death leaves.
  ember::Color deathColor = {0.85f, 0.35f, 0.3f, 1.0f};
  /// When present the enemy faces the hero by mirroring it; otherwise by turning its object.
  ember::Ref<ember::SpriteRenderer> s;
  /// False for an enemy whose own component moves it (the ranged enemy): the controller then
  /// moves it only while it is knocked back.
  bool chase = true;
  怪物品级 品级 = 怪物品级::普通怪;
  /// Copied at the place of death (a boss's chest of coins); none for most enemies.
  ember::Ref<ember::SceneObject> chest;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;
  /// An enemy that chases walks: its speed is above 0 (0 is left to one that moves by itself,
  /// whose speed is only its knock-back's).
  std::optional<ember::FieldProblem> CheckFields() const;
  /// Its object is tagged "Enemy": the weapons hurt only objects with that tag. A boss has a
  /// chest, and a chest holds coins.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  void TakeDamage(float damageToTake);
  /// The hit, then (if asked) a fresh knock-back, also when the hit killed the enemy.
  void TakeDamage(float damageToTake, bool shouldKnockback);
  /// As above, counted for weapon `by` in the run's ledger (DamageLedger); null: no weapon.
  void TakeDamage(float damageToTake, bool shouldKnockback, const Weapon* by);

  /// Turns this (just taken) enemy into an elite: health and experience multiplied, the object
  /// scaled and its sprite tinted. Undone when the enemy goes back to its pool.
  void MakeElite(float healthTimes, float expTimes, float scaleTimes, ember::Color tint);
  /// The health it was taken with (the elite's multiplied one).
  float maxHealth() const { return maxHealth_; }

  float hitCounter() const { return hitCounter_; }
  float knockBackCounter() const { return knockBackCounter_; }
  /// Enemies active in the arena now (for the spawner's stress mode and the run report).
  static int activeCount() { return activeCount_; }
  /// Enemies killed since the process started (the run report's count).
  static long long kills() { return kills_; }
  /// Kills since the process started, by the enemy's name (its template's).
  static const std::map<std::string, long long, std::less<>>& killsByKind() { return killsByKind_; }
  /// Bosses that have entered the arena (taken one step there) since the process started.
  static int bossesMet() { return bossesMet_; }
  /// The boss in the arena now (the last one to enter), or null.
  static EnemyController* activeBoss() { return activeBoss_.get(); }

  template <class V>
  void Reflect(V& v) {
    v("theRB", theRB);
    v("moveSpeed", moveSpeed, ember::AtLeast(0, 1000));
    v("damage", damage, ember::Above(0, 1e6));
    v("hitWaitTime", hitWaitTime, ember::Above(0, 600));
    v("health", health, ember::Above(0, 1e9));
    v("knockBackTime", knockBackTime, ember::AtLeast(0, 60));
    v("expToGive", expToGive, ember::Between(1, 1e6));  // a gem is worth something
    v("coinValue", coinValue, ember::Between(1, 1e6));  // no coins: coinDropRate 0
    v("coinDropRate", coinDropRate, ember::Between(0, 1));
    v("deathColor", deathColor);
    v("s", s);
    v("chase", chase);
    v("品级", 品级);
    v("chest", chest);
  }

 private:
  void Hit(float damageToTake, const Weapon* by);
  void ResetToTemplate();
  void UndoGrade();

  /// The hero's object, from PlayerHealthController at the start step.
  ember::Ref<ember::SceneObject> target_;
  ember::Ref<HitFlash> flash_;
  float hitCounter_ = 0.0f;
  float knockBackCounter_ = 0.0f;
  float templateHealth_ = 0.0f;
  float templateMoveSpeed_ = 0.0f;
  int templateExp_ = 0;
  怪物品级 templateGrade_ = 怪物品级::普通怪;
  glm::vec3 templateScale_{1.0f};
  ember::Color templateTint_ = ember::Color::White();
  float maxHealth_ = 0.0f;
  bool entered_ = false;
  /// Which way the object is turned (no sprite to mirror): written only when it changes.
  int facing_ = 0;
  static inline int activeCount_ = 0;
  static inline long long kills_ = 0;
  static inline std::map<std::string, long long, std::less<>> killsByKind_;
  static inline int bossesMet_ = 0;
  static inline ember::Ref<EnemyController> activeBoss_;
};
