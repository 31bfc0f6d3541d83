// The content loader: objects, templates and references from JSON, and errors that name the
// file and the place in it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Core.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

enum class Mode { Slow, Fast };
std::span<const char* const> EnumNamesOf(Mode) {
  static constexpr const char* names[] = {"Slow", "Fast"};
  return names;
}

struct Entry {
  int cost = 0;
  float value = 0;
  template <class V>
  void Reflect(V& v) {
    v("cost", cost);
    v("value", value);
  }
};

class Holder : public Component {
 public:
  float speed = 1;
  Mode mode = Mode::Slow;
  std::vector<Entry> table;
  Ref<SceneObject> target;
  Ref<Holder> other;
  Ref<SceneObject> templateRef;
  std::vector<Ref<SceneObject>> targets;
  template <class V>
  void Reflect(V& v) {
    v("speed", speed);
    v("mode", mode);
    v("table", table);
    v("target", target);
    v("other", other);
    v("templateRef", templateRef);
    v("targets", targets);
  }
};
EMBER_COMPONENT(Holder);

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    Write(dir / "settings.json", R"({"layers": ["Default", "Player"]})");
    Write(dir / "resources/Enemies/Bat.json", R"({"name": "Bat", "components": [{"type": "Holder", "speed": 3,
      "target": "#Bat/Wing"}], "children": [{"name": "Wing"}]})");
    Write(dir / "resources/Flock.json", R"({"name": "Flock", "components": [{"type": "Holder",
      "targets": ["#Flock/A"]}], "children": [{"name": "A"}]})");
    Write(dir / "resources/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    Write(dir / "resources/Bullets/Misnamed.json", R"({"name": "Arrow"})");
  }
  void Load(const std::string& sceneJson) {
    Write(dir / "scenes/S.json", sceneJson);
    content = std::make_unique<Content>(dir.path());
    engine.SetSceneSource(content.get());
    engine.LoadSceneNow("S");
  }
  std::string ErrorOf(const std::string& sceneJson) {
    try {
      Load(sceneJson);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  TempDir dir;
  Engine engine{{.fixedDeltaTime = 1.0f / 60}};
  std::unique_ptr<Content> content;
};

TEST_F(ContentTest, BuildsObjectsFieldsAndReferences) {
  Load(R"({"objects": [
    {"name": "Player", "tag": "Player", "layer": "Player", "transform": {"position": [1, 2], "scale": 2},
     "components": [{"type": "Holder", "speed": 5.5, "mode": "Fast", "table": [{"cost": 0, "value": 5}, {"cost": 10, "value": 5.5}],
                     "target": "#Player/Weapons/Axe", "other": "#Other:Holder", "templateRef": "res:Enemies/Bat"}],
     "children": [{"name": "Weapons", "children": [{"name": "Axe", "active": false}]}]},
    {"name": "Other", "components": [{"type": "Holder", "enabled": false}]}
  ]})");
  SceneObject* player = Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag, "Player");
  EXPECT_EQ(player->layer, 1);
  EXPECT_EQ(player->transform().position(), glm::vec3(1, 2, 0));
  auto* h = player->GetComponent<Holder>();
  EXPECT_FLOAT_EQ(h->speed, 5.5f);
  EXPECT_EQ(h->mode, Mode::Fast);
  ASSERT_EQ(h->table.size(), 2u);
  EXPECT_EQ(h->table[1].cost, 10);
  EXPECT_EQ(h->target->name, "Axe");
  EXPECT_FALSE(h->target->activeSelf());
  EXPECT_FALSE(h->other->enabled());
  ASSERT_TRUE(h->templateRef);
  EXPECT_EQ(h->templateRef->name, "Bat");
  EXPECT_FALSE(h->templateRef->activeInHierarchy()) << "templates never run";
  EXPECT_EQ(h->templateRef->GetComponent<Holder>()->target->name, "Wing")
      << "a template's references are its own";
}

TEST_F(ContentTest, TemplateInstancesTakeOverridesAndAreCachedOnce) {
  Load(R"({"objects": [
    {"template": "Enemies/Bat", "name": "BigBat", "overrides": {"Holder": {"speed": 9}}, "children": [{"name": "Extra"}]},
    {"name": "Pointer", "components": [{"type": "Holder", "target": "#BigBat/Wing", "templateRef": "res:Enemies/Bat"}]},
    {"name": "Pointer2", "components": [{"type": "Holder", "templateRef": "res:Enemies/Bat"}]}
  ]})");
  SceneObject* bat = Find("BigBat");
  ASSERT_NE(bat, nullptr);
  EXPECT_FLOAT_EQ(bat->GetComponent<Holder>()->speed, 9);
  EXPECT_EQ(bat->GetComponent<Holder>()->target.get(), &bat->transform().Find("Wing")->object());
  EXPECT_EQ(Find("Pointer")->GetComponent<Holder>()->target->name, "Wing");
  EXPECT_NE(bat->transform().Find("Extra"), nullptr);
  EXPECT_EQ(Find("Pointer")->GetComponent<Holder>()->templateRef,
            Find("Pointer2")->GetComponent<Holder>()->templateRef);
  EXPECT_EQ(content->templateReads("Enemies/Bat"), 1);
}

TEST_F(ContentTest, AnOverrideMayLengthenAListOfReferencesTheTemplateFilled) {
  Load(R"({"objects": [{"template": "Flock", "name": "F",
    "overrides": {"Holder": {"targets": ["#F/A", "#F/A", "#F/A", "#F/A", "#F/A"]}}}]})");
  const auto& targets = Find("F")->GetComponent<Holder>()->targets;
  ASSERT_EQ(targets.size(), 5u);
  for (const auto& target : targets) EXPECT_EQ(target.get(), &Find("F")->transform().Find("A")->object());
}

TEST_F(ContentTest, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* scene;
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",, }\n]}", {"scenes/S.json", "line 2", "syntax error"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"scenes/S.json", "/objects/0/components/0", "unknown component type \"Nope\""}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "#A/Missing"}]}]})",
       {"scenes/S.json", "/objects/0/components/0/target", "dangling reference \"#A/Missing\""}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "fast"}]}]})",
       {"/objects/0/components/0/speed", "expected a number, found a string"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sped": 1}]}]})",
       {"unknown field \"sped\"", "speed"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Medium"}]}]})",
       {"/objects/0/components/0/mode", "expected one of Slow, Fast"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "templateRef": "res:Enemies/Nope"}]}]})",
       {"no template \"Enemies/Nope\""}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "templateRef": "res:../settings"}]}]})",
       {"no template \"../settings\""}},
      {R"({"objects": [{"name": "A", "layer": "Water"}]})", {"/objects/0/layer", "unknown layer \"Water\""}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "other": "#A:Nope"}]}]})",
       {"unknown component type \"Nope\""}},
      {R"({"objects": [{"template": "Loop"}]})",
       {"resources/Loop.json", "template \"Loop\" contains itself"}},
      {R"({"objects": [{"template": "Bullets/Misnamed", "name": "Arrow"}]})",
       {"Bullets/Misnamed", "the root object of a template is named as its file: \"Misnamed\""}},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.scene);
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos) << "error: " << error << "\nmissing: " << fragment;
  }
}

TEST_F(ContentTest, AsynchronousLoadReplacesTheSceneInALaterFrame) {
  Load(R"({"objects": [{"name": "Old"}]})");
  Write(dir / "scenes/Next.json", R"({"objects": [{"name": "New", "components": [{"type": "Holder"}]}]})");
  AsyncOp op = engine.LoadSceneAsync("Next");
  EXPECT_FALSE(op.isDone());
  EXPECT_NE(Find("Old"), nullptr);
  for (int i = 0; i < 2000 && !op.isDone(); ++i) {
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 1.0f);
  EXPECT_EQ(Find("Old"), nullptr);
  EXPECT_NE(Find("New"), nullptr);
  EXPECT_EQ(engine.activeScene().name(), "Next");
}

TEST_F(ContentTest, ResourcePathsCannotLeaveTheStore) {
  Load(R"({"objects": []})");
  EXPECT_TRUE(content->ResolveResource("Enemies/Bat", {".json"}));
  for (const char* bad :
       {"../settings", "/etc/passwd", "Enemies/../../settings", "Enemies\\Bat", "", "./Enemies/Bat"})
    EXPECT_FALSE(content->ResolveResource(bad, {".json"})) << bad;
  std::filesystem::create_directory_symlink(dir.path(), dir / "resources/escape");
  EXPECT_FALSE(content->ResolveResource("escape/settings", {".json"})) << "a link out of the store";
}

}
}
