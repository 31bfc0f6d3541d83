#pragma once
// The title screen: its start button fades the screen to black and then loads the scene named
// `firstLevelName`; its quit button ends the game.

#include <optional>
#include <string>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {
class Animator;
class Button;
}

class MainMenu : public ember::Component {
 public:
  /// The scene loaded after the title screen.
  std::string firstLevelName;
  /// Its click starts the loading sequence.
  ember::Ref<ember::Button> button;
  /// Hidden when the loading sequence begins.
  ember::Ref<ember::Button> 开始按钮;
  /// The fade image's animator: bool parameters "fadein" and "fadeout".
  ember::Ref<ember::Animator> animator;
  /// The fade image, shown when the loading sequence begins.
  ember::Ref<ember::SceneObject> image;

  template <class V>
  void Reflect(V& v) {
    v("firstLevelName", firstLevelName);
    v("button", button);
    v("开始按钮", 开始按钮);
    v("animator", animator);
    v("image", image);
  }
  /// firstLevelName names a scene of the content.
  std::optional<ember::FieldProblem> CheckFields() const;

  void Start() override;
  /// Ends the game (the quit button): Quit().
  void QuitGame() { Quit(); }
  /// Asks the program to end, then writes "I'm Quitting" to the log; the hub's quit button too.
  static void Quit();

 private:
  void 加载场景();
  ember::Routine 加载场景Co();
};
