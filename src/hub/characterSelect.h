#pragma once
// The hero-selection screen, the hub's main screen: the player's gold, the five heroes stepped
// through with left and right (their names, descriptions and lock icons), the refusal of a
// locked hero, the map panel, and the fade into the arena.

#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Animator;
class Text;
}

class characterSelect : public ember::Component {
 public:
  /// The screen of the current hub scene; null outside it.
  static inline ember::Ref<characterSelect> instance;
  /// Where the start step finds the gold text.
  static constexpr const char* kGoldTextPath = "Canvas/Panel_Heroes/TopBar/Status_All/StatusGold/a";

  /// One display object per hero, in hero order; only the selected one is active.
  std::vector<ember::Ref<ember::SceneObject>> characters;
  /// One icon per hero; an icon's child 1 is its selection highlight.
  std::vector<ember::Ref<ember::SceneObject>> 图标;
  ember::Ref<ember::Text> 名字;
  ember::Ref<ember::Text> 描述;
  ember::Ref<ember::SceneObject> 地图选择;
  ember::Ref<ember::SceneObject> 人物选择;
  /// The fade image's animator (bools "fadein" and "fadeout") and the image itself.
  ember::Ref<ember::Animator> animator;
  ember::Ref<ember::SceneObject> IM;
  /// The gold text; looked up by kGoldTextPath at the start.
  ember::Ref<ember::Text> 金币;
  /// One lock icon per hero, in hero order.
  std::vector<ember::Ref<ember::SceneObject>> 锁列表;

  template <class V>
  void Reflect(V& v) {
    v("characters", characters);
    v("图标", 图标);
    v("名字", 名字);
    v("描述", 描述);
    v("地图选择", 地图选择);
    v("人物选择", 人物选择);
    v("animator", animator);
    v("IM", IM);
    v("锁列表", 锁列表);
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Shows lock icon i exactly when hero i of the profile is locked.
  void 更新图标();
  /// Shows the profile's gold in the gold text (looked up again when it is gone).
  void 金币更新();
  /// "左" steps to the previous hero, anything else to the next (wrapping); saves the profile.
  void SelectCharacter(const std::string& 左右);
  /// The left and right buttons: SelectCharacter("左") and SelectCharacter("右").
  void 向左() { SelectCharacter("左"); }
  void 向右() { SelectCharacter("右"); }
  /// Logs the chosen hero; nothing else.
  void StartGame();
  /// To the map panel, unless the hero is locked (then a prompt says so).
  void 下一步菜单();
  /// From the map panel back to the heroes.
  void 返回人物();
  /// Fades out and loads the arena.
  void 加载场景();

  /// Index of the hero shown.
  int selected() const { return selectedCharacter; }
  /// The hero texts shown by SelectCharacter, by index.
  static const char* HeroName(int index);
  static const char* HeroDescription(int index);

 private:
  ember::Routine LoadArena();
  void ShowSelected(bool on);

  int selectedCharacter = 0;
  bool leaving_ = false;
};
