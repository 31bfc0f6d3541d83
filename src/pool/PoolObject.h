#pragma once
// Marker on every pooled scene object: the pool it belongs to and whether it sits idle there.
// The pool sets both; content may leave the component out of a template (the pool adds it).

#include <string>

#include "platform/core/SceneObject.h"

class PoolObject : public ember::Component {
 public:
  /// Name of the owning pool; also the object's own name while it belongs to the pool.
  std::string poolName;
  /// True while the object is idle in its pool, false while it is handed out.
  bool isPooled = false;

  template <class V>
  void Reflect(V& v) {
    v("poolName", poolName);
    v("isPooled", isPooled);
  }
};
