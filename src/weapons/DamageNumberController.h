#pragma once
// The one producer of floating damage numbers in the arena: white for hits on enemies, red for
// hits on the hero. It keeps its own reuse list of number widgets (not the pool registry): a
// widget is made only when every existing one is on screen, and never destroyed during a run.
// The settings may turn numbers off, or tidy them: hits on one target close together add into
// one number, and at most kTidyCap numbers stay on screen (the oldest retire first).

#include <cstdint>
#include <glm/vec3.hpp>
#include <utility>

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

  /// With tidy numbers: hits on one target within this many seconds make one number, and no
  /// more than kTidyCap numbers show at once.
  static constexpr float kMergeSeconds = 0.1f;
  static constexpr std::size_t kTidyCap = 150;

  void Awake() override;

  /// Shows `damageAmount` rounded to a whole number (halves to even) at world `location`, for a
  /// hit on `target` (any object that identifies it; null: never merged). Nothing when the
  /// settings turn numbers off.
  void SpawnDamage(float damageAmount, glm::vec3 location, bool 是否红色, const void* target = nullptr);
  /// An idle widget (the one retired longest ago), or a new copy of the template when none is
  /// idle. The new copy is not put on the list.
  DamageNumber& GetFromPool();
  /// Deactivates the widget and appends it to the idle list.
  void PlaceInPool(DamageNumber& numberToPlace);

  /// Idle widgets on the list.
  std::size_t idleCount() const { return numberPool.size(); }
  /// Widgets on screen now.
  std::size_t shownCount() const { return shown_; }

  template <class V>
  void Reflect(V& v) {
    v("numberToSpawn", numberToSpawn);
    v("numberCanvas", numberCanvas);
  }

 private:
  /// Idle widgets, oldest first; a ring, so that steady reuse never allocates.
  RingQueue<ember::Ref<DamageNumber>> numberPool;
  /// Widgets shown, oldest first, each with the serial it was shown with (entries whose widget
  /// has retired since are skipped).
  RingQueue<std::pair<ember::Ref<DamageNumber>, std::uint32_t>> shownOrder_;
  std::size_t shown_ = 0;
  void DropRetiredFront();
};
