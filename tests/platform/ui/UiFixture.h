#pragma once
// Shared by the UI and input tests: an engine with the content loader and the input system, a
// portrait screen of 540 x 960 pixels, and scenes written as JSON so the content fields are
// exercised too. CanvasScene() wraps children in a root canvas scaled from the 1080 x 1920
// reference that takes presses.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace ember::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    SetScreen(540, 960);
    engine.AddSystem(&input);
  }
  ~UiTest() override {
    Screen::width = savedWidth_;
    Screen::height = savedHeight_;
  }

  static void SetScreen(int width, int height) {
    Screen::width = width;
    Screen::height = height;
  }

  /// A scene file with one root canvas named "Canvas" holding `children` (a JSON list).
  static std::string CanvasScene(const std::string& children, const std::string& canvasFields = "") {
    return R"({"objects": [{"name": "Canvas", "components": [
               {"type": "Canvas")" +
           canvasFields + R"(}, {"type": "CanvasScaler"}, {"type": "CanvasRaycaster"}],
             "children": )" +
           children + "}]}";
  }

  void Build(const std::string& sceneJson) {
    content.BuildFromJson(nlohmann::ordered_json::parse(sceneJson), "test scene", engine.activeScene());
  }

  /// Destroys every object of the active scene.
  void ClearScene() {
    for (const auto& root : engine.activeScene().roots()) Destroy(*root);
    engine.Tick();
  }

  SceneObject& Object(std::string_view path) {
    SceneObject* o = engine.activeScene().Find(path, true);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) {
    T* t = Object(path).GetComponent<T>();
    if (!t) throw std::runtime_error("no such component on " + std::string(path));
    return *t;
  }

  /// Screen pixels of a point given in reference canvas units (the screen is half the reference).
  static glm::vec2 Px(float x, float y) { return {x * 0.5f, 960.0f - y * 0.5f}; }

  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  Content content{Content::DefaultRoot()};
  InputSystem input;

 private:
  int savedWidth_ = Screen::width, savedHeight_ = Screen::height;
};

}
