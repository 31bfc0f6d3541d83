/*
 * Runs the hub's hero screen: it steps through the heroes, stores the choice in the profile, and
 * leads on to the map panel and the arena scene. Awake publishes the screen in instance, through
 * which other panels reach it, and Start loads the profile before reading from it.
 * selectedCharacter decides which display object and icon are lit, so the old one must be switched
 * off before the index changes and the new one on afterwards.
 */
#include "hub/characterSelect.h"

#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "services/RewardAdScript.h"
#include "ui/SimpleModalWindow.h"

using namespace ember;

EMBER_COMPONENT(characterSelect);

// The && chain stops at the first Add that returns false, leaving the actions after it
// unregistered.
static const bool registered = UiActions::Add("向左", &characterSelect::向左) &&
                               UiActions::Add("向右", &characterSelect::向右) &&
                               UiActions::Add("StartGame", &characterSelect::StartGame) &&
                               UiActions::Add("下一步菜单", &characterSelect::下一步菜单) &&
                               UiActions::Add("返回人物", &characterSelect::返回人物) &&
                               UiActions::Add("加载场景", &characterSelect::加载场景);

namespace {

struct HeroText {
  const char* name;
  const char* description;
};

// In the last description the second separator is an ASCII comma, the others full-width.
constexpr HeroText kHeroes[] = {
    {"雷霆斧手", "斧头高悬，雷声隆隆，铸就无敌之勇"},
    {"神射手", "在箭雨和风雨中，神射手的箭矢必定穿透一切敌人，无往不胜。"},
    {"安全盾", "无论何时何地，安全盾都将始终如一地守护着您和您的财产，使您免受任何潜在威胁的侵害，安心无忧地享受生活"},
    {"王者筒", "王者之筒，战无不胜。"},
    {"双神剑", "双剑合璧，剑指天下,左右开干，剑啸九天"},
};
constexpr int kHeroCount = static_cast<int>(std::size(kHeroes));

// Accepts any index and gives null outside the list, so callers can pass selectedCharacter
// unchecked, even a value just read from the profile.
SceneObject* At(const std::vector<Ref<SceneObject>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

// An index without a profile entry counts as not locked, so a surplus lock icon is hidden.
bool HeroLocked(int index) {
  const auto& heroes = saveControl::instance().pm.playerInfos;
  return index >= 0 && index < static_cast<int>(heroes.size()) && heroes[static_cast<std::size_t>(index)].是否锁定;
}

}

const char* characterSelect::HeroName(int index) {
  return index >= 0 && index < kHeroCount ? kHeroes[index].name : "";
}

const char* characterSelect::HeroDescription(int index) {
  return index >= 0 && index < kHeroCount ? kHeroes[index].description : "";
}

void characterSelect::Awake() {
  instance = this;
}

void characterSelect::OnDestroy() {
  // Clears the reference only if it still points here: if another screen's Awake has already run,
  // its registration must survive this one's destruction.
  if (instance.get() == this) instance = nullptr;
}

void characterSelect::Start() {
  saveControl& save = saveControl::instance();
  save.InitializeData();
  // Must follow InitializeData, and the display calls below depend on the index set here.
  selectedCharacter = save.pm.当前选中;
  if (SceneObject* gold = Find(kGoldTextPath)) 金币 = gold->GetComponent<Text>();
  if (Text* gold = 金币.get()) gold->text = std::to_string(save.pm.金币);
  ShowSelected(true);
  更新图标();
  RewardAdScript::instance().开始();
}

void characterSelect::ShowSelected(bool on) {
  if (SceneObject* hero = At(characters, selectedCharacter)) hero->SetActive(on);
  // The highlight is child 1, so an icon needs at least two children to have one.
  if (SceneObject* icon = At(图标, selectedCharacter); icon && icon->transform().childCount() > 1)
    icon->transform().GetChild(1).object().SetActive(on);
}

void characterSelect::更新图标() {
  for (int i = 0; i < static_cast<int>(锁列表.size()); ++i)
    if (SceneObject* lock = 锁列表[static_cast<std::size_t>(i)].get()) lock->SetActive(HeroLocked(i));
}

void characterSelect::金币更新() {
  if (!金币)
    if (SceneObject* gold = Find(kGoldTextPath)) 金币 = gold->GetComponent<Text>();
  Log::Info("1000");
  if (Text* gold = 金币.get()) gold->text = std::to_string(saveControl::instance().pm.金币);
}

void characterSelect::SelectCharacter(const std::string& 左右) {
  ShowSelected(false);
  int count = static_cast<int>(characters.size());
  if (左右 == "左") {
    // With five heroes, left from 0 gives -1 and wraps to 4, and right from 4 gives 5 and wraps to
    // 0. With an empty list a left step ends at -1, which At and the range check below both turn
    // away.
    if (--selectedCharacter < 0) selectedCharacter = count - 1;
  } else {
    if (++selectedCharacter >= count) selectedCharacter = 0;
  }
  ShowSelected(true);
  saveControl& save = saveControl::instance();
  // The wrap above follows the length of characters, which can differ from that of kHeroes; the
  // texts and the stored choice need an index inside kHeroes.
  if (selectedCharacter >= 0 && selectedCharacter < kHeroCount) {
    if (Text* name = 名字.get()) name->text = kHeroes[selectedCharacter].name;
    if (Text* text = 描述.get()) text->text = kHeroes[selectedCharacter].description;
    save.pm.当前选中 = selectedCharacter;
  }
  save.save();
}

void characterSelect::StartGame() {
  SceneObject* hero = At(characters, selectedCharacter);
  Log::Info("Starting game with character: " + (hero ? hero->name : std::string()));
}

void characterSelect::下一步菜单() {
  // Stepping stores a locked hero as the choice too, so the lock has to be tested here, before the
  // map panel opens.
  if (HeroLocked(saveControl::instance().pm.当前选中)) {
    if (auto* window = SimpleModalWindow::Create(false))
      window->SetHeader("提示").SetNoImageBody("未解锁该角色，请点击商店进行解锁").Show();
    return;
  }
  if (地图选择) 地图选择->SetActive(true);
  if (人物选择) 人物选择->SetActive(false);
  // The display object is switched separately from the hero panel; 返回人物 turns it on again.
  if (SceneObject* hero = At(characters, selectedCharacter)) hero->SetActive(false);
}

void characterSelect::返回人物() {
  if (SceneObject* hero = At(characters, selectedCharacter)) hero->SetActive(true);
  if (地图选择) 地图选择->SetActive(false);
  if (人物选择) 人物选择->SetActive(true);
}

void characterSelect::加载场景() {
  // A second press while the screen fades out starts no second load.
  if (leaving_) return;
  // Nothing resets this flag, so one instance of the screen starts at most one load.
  leaving_ = true;
  StartRoutine(*this, LoadArena());
}

Routine characterSelect::LoadArena() {
  if (IM) IM->SetActive(true);
  if (Animator* fade = animator.get()) {
    fade->SetBool("fadein", true);
    fade->SetBool("fadeout", false);
  }
  // Suspends the routine for a second so that the fade can play before the arena is requested.
  co_await WaitForSeconds{1.0};
  Engine::Current().LoadSceneAsync("Main");
}
