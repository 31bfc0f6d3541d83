#include "weapons/受伤文字.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(受伤文字);

void 受伤文字::OnEnable() {
  currentDisappearTime_ = 0.0f;
}

void 受伤文字::Update() {
  float dt = Time::deltaTime;
  Transform& t = transform();
  t.SetPosition(t.position() + t.up() * (moveSpeed * dt));
  currentDisappearTime_ += dt;
  if (currentDisappearTime_ >= disappearTime) {
    // A hurt text is shown once: it goes when its time is up and shows again from the start
    // when it is next activated.
    currentDisappearTime_ = 0.0f;
    object().SetActive(false);
  }
}

std::vector<glm::vec2> 受伤文字::计算路线(glm::vec2 startPoint, glm::vec2 endPoint, glm::vec2 controlPoint) {
  std::vector<glm::vec2> route;
  route.reserve(101);
  route.push_back(startPoint);
  for (int i = 1; i < 100; ++i)
    route.push_back(
        CalculateQuadraticBezierPoint(startPoint, endPoint, controlPoint, static_cast<float>(i) * 0.01f));
  route.push_back(endPoint);
  return route;
}

glm::vec2 受伤文字::CalculateQuadraticBezierPoint(glm::vec2 startPoint, glm::vec2 endPoint,
                                                  glm::vec2 controlPoint, float t) {
  float u = 1.0f - t;
  return u * u * startPoint + 2.0f * u * t * controlPoint + t * t * endPoint;
}
