#pragma once
// The one producer of floating damage numbers in the arena: white for hits on enemies, red for
// hits on the hero. It keeps its own reuse list of number widgets (not the pool registry): a
// widget is made only when every existing one is on screen, and never destroyed during a run.

#include <glm/vec3.hpp>

#include "platform/core/SceneObject.h"
#include "pool/RingQueue.h"

namespace ember {
class RectTransform;
}
class DamageNumber;

class DamageNumberController : public ember::Component {
 public:
  static inline ember::Ref<DamageNumberController> instance;

  /// The number widget template.
  ember::Ref<DamageNumber> numberToSpawn;
  /// The canvas every number widget is a child of (a world canvas).
  ember::Ref<ember::RectTransform> numberCanvas;

  void Awake() override;

  /// Shows `damageAmount` rounded to a whole number (halves to even) at world `location`.
  void SpawnDamage(float damageAmount, glm::vec3 location, bool 是否红色);
  /// An idle widget (the one retired longest ago), or a new copy of the template when none is
  /// idle. The new copy is not put on the list.
  DamageNumber& GetFromPool();
  /// Deactivates the widget and appends it to the idle list.
  void PlaceInPool(DamageNumber& numberToPlace);

  /// Idle widgets on the list.
  std::size_t idleCount() const { return numberPool.size(); }

  template <class V>
  void Reflect(V& v) {
    v("numberToSpawn", numberToSpawn);
    v("numberCanvas", numberCanvas);
  }

 private:
  /// Idle widgets, oldest first; a ring, so that steady reuse never allocates.
  RingQueue<ember::Ref<DamageNumber>> numberPool;
};
