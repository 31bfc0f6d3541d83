#pragma once
// What the pool tests share: a pooled component with content state and a count of the
// lifecycle it sees, and an engine with templates built in code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "pool/PoolObject.h"

namespace ember::test {

class PoolProbe : public Component {
 public:
  int hp = 10;
  int enables = 0;

  void OnEnable() override { ++enables; }

  template <class V>
  void Reflect(V& v) {
    v("hp", hp);
  }
};

class PoolFixture : public ::testing::Test {
 protected:
  /// An active template in the scene, as content places one.
  SceneObject& MakeTemplate(const std::string& name, int hp = 10) {
    SceneObject& t = SceneObject::Create(name);
    t.AddComponent<PoolProbe>().hp = hp;
    return t;
  }
  static PoolObject& Marker(SceneObject& o) { return *o.GetComponent<PoolObject>(); }
  static int Hp(SceneObject& o) { return o.GetComponent<PoolProbe>()->hp; }
  /// True when a line at `level` reads exactly `text`.
  bool Logged(LogLevel level, const std::string& text) const {
    for (const auto& line : log.Lines())
      if (line.level == level && line.text == text) return true;
    return false;
  }

  Engine engine{{.fixedDeltaTime = 1.0f / 60}};
  LogCapture log;
};

}
