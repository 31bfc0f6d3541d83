#pragma once
// A list of scene objects kept for the hero locks; nothing reads or changes it.

#include <vector>

#include "ui/singletonMono.h"

class 是否锁定 : public singletonMono<是否锁定> {
 public:
  std::vector<ember::Ref<ember::SceneObject>> list;

  template <class V>
  void Reflect(V& v) {
    v("list", list);
  }
};
