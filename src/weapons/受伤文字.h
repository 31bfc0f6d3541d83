#pragma once
// Hurt text: a stand-alone text that rises along its own up axis and vanishes after
// `disappearTime`, with two helpers that lay out a route on a quadratic Bézier curve.

#include <glm/vec2.hpp>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class 受伤文字 : public ember::Component {
 public:
  /// World units per second along the object's own up axis.
  float moveSpeed = 2.0f;
  /// Seconds the text stays visible each time its object is activated.
  float disappearTime = 1.0f;

  void OnEnable() override;
  void Update() override;

  /// 101 points along the curve from `startPoint` to `endPoint` bent toward `controlPoint`, in
  /// order: the start, the curve at t = 0.01 ... 0.99, the end.
  static std::vector<glm::vec2> 计算路线(glm::vec2 startPoint, glm::vec2 endPoint, glm::vec2 controlPoint);
  /// (1 − t)² · start + 2 (1 − t) t · control + t² · end.
  static glm::vec2 CalculateQuadraticBezierPoint(glm::vec2 startPoint, glm::vec2 endPoint,
                                                 glm::vec2 controlPoint, float t);

  float currentDisappearTime() const { return currentDisappearTime_; }

  template <class V>
  void Reflect(V& v) {
    v("moveSpeed", moveSpeed, ember::AtLeast(0, 1000));
    v("disappearTime", disappearTime, ember::Above(0, 60));
  }

 private:
  float currentDisappearTime_ = 0.0f;
};
