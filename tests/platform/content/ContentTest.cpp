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

// Writes small content folders to a temporary directory, loads scenes from them and checks either
// the objects that were built or the text of the error. A scene's JSON goes through Load into
// scenes/S.json, a new Content reads it for the engine, and the fields reach the components
// through their Reflect methods; a fault comes back as a ContentError, which ErrorOf turns into a
// string. The components declared here give the loader fields of known kinds and limits, while
// many of the limit cases name the game's own components instead. The later tests check the
// reported field defaults, the check of a whole store, loading over several frames and the limits
// of resource paths.
enum class Mode { Slow, Fast };
// The unnamed parameter picks the overload by type. A name's place in the list is the enumerator's
// value, so the order must follow Mode: "Slow" is 0 and "Fast" is 1. The array is static because
// the returned span points into it after the call ends.
std::span<const char* const> EnumNamesOf(Mode) {
  static constexpr const char* names[] = {"Slow", "Fast"};
  return names;
}

// A record for lists, with no limits on its fields, so the loading of records can be checked apart
// from the checking of values.
struct Entry {
  int cost = 0;
  float value = 0;
  template <class V>
  void Reflect(V& v) {
    v("cost", cost);
    v("value", value);
  }
};

// Holds one field for each way a scene file can refer to something: `target` an object by path
// ("#Player/Weapons/Axe"), `other` a component on an object ("#Other:Holder"), `templateRef` a
// template from the resources ("res:Enemies/Bat"), and `targets` a list of objects.
class Holder : public Component {
 public:
  float speed = 1;
  Mode mode = Mode::Slow;
  std::vector<Entry> table;
  Ref<SceneObject> target;
  Ref<Holder> other;
  Ref<SceneObject> templateRef;
  std::vector<Ref<SceneObject>> targets;
  // The strings are the keys that the JSON uses, and a key that is not among them is an error:
  // "sped" is reported as an unknown field. Renaming one here breaks the scenes below that use it.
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
// Makes the class known under the name that a file's "type" gives. The names in the JSON below and
// the paths in the FieldDefaults test depend on it.
EMBER_COMPONENT(Holder);

struct Step {
  int count = 1;
  template <class V>
  void Reflect(V& v) {
    // The default of 1 lies within the limits, so a step may leave its count out, unlike the size
    // of a Need.
    v("count", count, Between(1, 100));
  }
};

/// A record whose default is outside its limits: the field is needed.
struct Need {
  // 0 is not above 0, so the default itself fails the limit and an empty record {} is an error:
  // "expected a number above 0, found nothing (the field is needed)".
  float size = 0;
  template <class V>
  void Reflect(V& v) {
    v("size", size, Above(0));
  }
};

/// A record with required fields: a wave needs its enemy and its time.
struct Wave {
  Ref<SceneObject> enemy;
  float at = 0;
  template <class V>
  void Reflect(V& v) {
    v("enemy", enemy, Required);
    // The limit alone would let a missing time pass, because the default of 0 is at least 0.
    // Required makes leaving it out an error of its own, while a given 0 is still accepted and -1
    // is refused by the limit inside.
    v("at", at, Required(AtLeast(0)));
  }
};

/// A component that cannot do without its `home`; `speed` may be left out.
class Needy : public Component {
 public:
  Ref<SceneObject> home;
  float speed = 1;
  template <class V>
  void Reflect(V& v) {
    // Required asks that the field is given somewhere, not in every file that touches the
    // component: an instance of the Home template may override the speed alone, because the
    // template already gave `home`.
    v("home", home, Required);
    v("speed", speed);
  }
};
EMBER_COMPONENT(Needy);

/// Fields with limits of each kind.
class Limited : public Component {
 public:
  // Defaults inside their limits, so a case can give the one field it is about and leave the
  // others out without a second error.
  float speed = 1, interval = 1, volume = 1;
  int count = 1;
  std::vector<Step> steps;
  std::vector<float> sizes;
  std::vector<Need> needs;
  std::vector<Wave> waves;
  std::string scene = "S";
  template <class V>
  void Reflect(V& v) {
    // The second argument is the upper limit, and both ends are allowed: 0 loads, 2500 is refused
    // with "from 0 to 1000". Without it, as in Wave, the message reads "at least 0".
    v("speed", speed, AtLeast(0, 1000));
    v("interval", interval, Above(0));
    v("volume", volume, Between(0, 1));
    v("count", count, Between(1, 100));
    v("steps", steps);
    // On a list of numbers the limit holds for the elements, and the error names the index: [1,
    // -0.5] fails at sizes/1.
    v("sizes", sizes, Above(0));
    v("needs", needs);
    v("waves", waves);
    // The string must name a scene file: "Nowhere" is looked for as scenes/Nowhere.json. The
    // default "S" is the scene that the tests using this component write.
    v("scene", scene, NameOf::Scene);
  }
};
EMBER_COMPONENT(Limited);

// Makes the parent folders first and replaces a file that is already there, which the tests use to
// mend or spoil content between checks. The stream is a temporary, so the file is closed and
// complete when this returns.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class ContentTest : public ::testing::Test {
 protected:
  // These files exist before a Content is made and are shared by the tests of the fixture. Some
  // are wrong on purpose and do no harm until a scene uses them: Loop and Misnamed are reached by
  // one error case each.
  ContentTest() {
    // A layer's number is its place in this list, so "Player" is layer 1. Layer 5 in the limit
    // cases is an error because the list stops at 1.
    Write(dir / "settings.json", R"({"layers": ["Default", "Player"]})");
    // The reference starts at the template's own root, "#Bat". An instance under another name must
    // still end up with its own Wing, which the BigBat test checks.
    Write(dir / "resources/Enemies/Bat.json", R"({"name": "Bat", "components": [{"type": "Holder", "speed": 3,
      "target": "#Bat/Wing"}], "children": [{"name": "Wing"}]})");
    Write(dir / "resources/Flock.json", R"({"name": "Flock", "components": [{"type": "Holder",
      "targets": ["#Flock/A"]}], "children": [{"name": "A"}]})");
    // Contains an instance of itself, so building it without a check would not end.
    Write(dir / "resources/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    // The file is called Misnamed but its root object Arrow.
    Write(dir / "resources/Bullets/Misnamed.json", R"({"name": "Arrow"})");
    // Gives Needy's required field, pointing at the template's own root, so that an instance may
    // leave it out of its overrides.
    Write(dir / "resources/Home.json",
          R"({"name": "Home", "components": [{"type": "Needy", "home": "#Home"}]})");
    // A sprite of one pixel, for components that fail without an icon or a sprite before the fault
    // their case is about.
    Write(dir / "resources/Art/Dot.pix",
          R"({"pixelsPerUnit": 32, "palette": {"a": "#ffffff"}, "rows": ["a"]})");
  }
  // Replaces the scene file and the Content on each call, so one test can load many scenes in
  // turn. The assignment frees the previous Content, so the engine gets the new pointer before it
  // is asked to load. Errors pass through to the caller: in a test that calls this directly, a
  // ContentError fails the test.
  void Load(const std::string& sceneJson) {
    Write(dir / "scenes/S.json", sceneJson);
    content = std::make_unique<Content>(dir.path());
    engine.SetSceneSource(content.get());
    engine.LoadSceneNow("S");
  }
  // Gives the error's text, or "no error" when the scene loads, so that the search for the
  // expected fragments fails with a readable message. Exceptions of other types are not caught and
  // fail the test.
  std::string ErrorOf(const std::string& sceneJson) {
    try {
      Load(sceneJson);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  // Declared first, so the folder is there before the engine and the content are made and goes
  // after both are gone.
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
  // The scene gives the layer by name; the object holds its place in the list of settings.json.
  EXPECT_EQ(player->layer, 1);
  // Two numbers fill x and y, and z stays 0.
  EXPECT_EQ(player->transform().position(), glm::vec3(1, 2, 0));
  auto* h = player->GetComponent<Holder>();
  EXPECT_FLOAT_EQ(h->speed, 5.5f);
  EXPECT_EQ(h->mode, Mode::Fast);
  ASSERT_EQ(h->table.size(), 2u);
  EXPECT_EQ(h->table[1].cost, 10);
  EXPECT_EQ(h->target->name, "Axe");
  // An inactive object is still found as the target of a reference.
  EXPECT_FALSE(h->target->activeSelf());
  // The same holds for a disabled component: "#Other:Holder" finds it although it does not run.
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
  // The override is keyed by the component's type and replaces the 3 that the template gives.
  EXPECT_FLOAT_EQ(bat->GetComponent<Holder>()->speed, 9);
  // Addresses are compared, not names: a target left pointing at the template's Wing would have
  // the right name and still be the wrong object.
  EXPECT_EQ(bat->GetComponent<Holder>()->target.get(), &bat->transform().Find("Wing")->object());
  EXPECT_EQ(Find("Pointer")->GetComponent<Holder>()->target->name, "Wing");
  EXPECT_NE(bat->transform().Find("Extra"), nullptr);
  // Both fields refer to one and the same template object, not to two copies of it.
  EXPECT_EQ(Find("Pointer")->GetComponent<Holder>()->templateRef,
            Find("Pointer2")->GetComponent<Holder>()->templateRef);
  // The scene uses the template three times, once as an instance and twice by reference, and reads
  // its file once.
  EXPECT_EQ(content->templateReads("Enemies/Bat"), 1);
}

// The template fills one element and the override asks for five. A vector that grows may move its
// elements, so a reference resolved through an address taken before the growth would be written to
// freed memory; the loop at the end checks that the five all arrive at F's own child.
TEST_F(ContentTest, AnOverrideMayLengthenAListOfReferencesTheTemplateFilled) {
  Load(R"({"objects": [{"template": "Flock", "name": "F",
    "overrides": {"Holder": {"targets": ["#F/A", "#F/A", "#F/A", "#F/A", "#F/A"]}}}]})");
  const auto& targets = Find("F")->GetComponent<Holder>()->targets;
  ASSERT_EQ(targets.size(), 5u);
  for (const auto& target : targets) EXPECT_EQ(target.get(), &Find("F")->transform().Find("A")->object());
}

TEST_F(ContentTest, ErrorsNameTheFileAndThePlace) {
  // The fragments may stand anywhere in the error and in any order, so a case can check the file,
  // the place and the reason without fixing the whole wording.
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
      // By name only: a number is a place in the code's list.
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": 1}]}]})",
       {"/objects/0/components/0/mode", "expected one of Slow, Fast, found 1"}},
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
  // The cases share one engine, so a load that failed must leave it able to take the next scene.
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.scene);
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos) << "error: " << error << "\nmissing: " << fragment;
  }
}

TEST_F(ContentTest, ValuesOutsideTheirLimitsAreErrorsNamingTheFileAndThePlace) {
  // `what` labels a failure in the test's output; `fields` becomes a scene in the loop below.
  struct Case {
    const char* what;
    std::string fields;  // of a Limited component, or a whole object after "object:"
    std::vector<std::string> fragments;
  };
  // Most cases fail in the first component of the first object. Where the fault lies elsewhere,
  // such as in the transform or in a second component, the case spells out the place.
  const std::string at = "scenes/S.json: /objects/0/components/0/";
  // Some values matter: 3.4e39 fits a double but not a float, whose largest value is about 3.4e38,
  // so it would become infinity. A sprite may be mirrored but not turned upside down, so a
  // negative x scale is allowed and a negative y is not. With anchors [0, 0] and [1, 0] the
  // corners meet in y alone, so the size of -20 in x passes and the -5 in y is the error. The
  // names "状态 " and "开始 " end in a space on purpose: names are compared exactly, so they do not
  // count as "状态" and "开始".
  const Case cases[] = {
      {"negative", R"("speed": -2)", {at + "speed: expected a number from 0 to 1000, found -2"}},
      {"past its most", R"("speed": 2500)", {at + "speed: expected a number from 0 to 1000, found 2500"}},
      {"zero where above 0", R"("interval": 0)", {at + "interval: expected a number above 0, found 0"}},
      {"out of 0 ... 1", R"("volume": 1.5)", {at + "volume: expected a number from 0 to 1, found 1.5"}},
      {"a float's infinity", R"("volume": 3.4e39)", {at + "volume: expected a finite number"}},
      {"a vector's infinity",
       R"(object:{"name": "A", "transform": {"position": [3.4e39, 0]}})",
       {"scenes/S.json: /objects/0/transform/position: expected a finite number at index 0"}},
      {"zero scale",
       R"(object:{"name": "A", "transform": {"scale": [0, 1]}})",
       {"scenes/S.json: /objects/0/transform/scale/0: expected a number from -100 to 100 but 0, found 0"}},
      {"upside down",
       R"(object:{"name": "A", "transform": {"scale": [1, -1]}})",
       {"scenes/S.json: /objects/0/transform/scale/1: expected a number above 0 and at most 100, found -1"}},
      {"int out of its range", R"("count": 500)", {at + "count: expected a number from 1 to 100, found 500"}},
      {"in a record of a list",
       R"("steps": [{"count": 4}, {"count": 0}])",
       {at + "steps/1/count: expected a number from 1 to 100, found 0"}},
      {"in a list of numbers",
       R"("sizes": [1, -0.5])",
       {at + "sizes/1: expected a number above 0, found -0.5"}},
      {"wrong type", R"("count": "3")", {at + "count: expected an integer from"}},
      {"a name of nothing",
       R"("scene": "Nowhere")",
       {at + "scene: no scene \"Nowhere\" (scenes/Nowhere.json)"}},
      {"a needed field left out",
       R"("needs": [{"size": 2}, {}])",
       {at + "needs/1/size: expected a number above 0, found nothing (the field is needed)"}},
      {"a required reference left out",
       R"("waves": [{"enemy": "#A", "at": 0}, {"at": 5}])",
       {at + "waves/1/enemy: required field left out (on the object \"A\")"}},
      {"a required reference given as null",
       R"("waves": [{"enemy": null, "at": 5}])",
       {at + "waves/0/enemy: required field given as null (on the object \"A\")"}},
      {"a required number left out",
       R"("waves": [{"enemy": "#A"}])",
       {at + "waves/0/at: required field left out"}},
      {"a required number outside its limits",
       R"("waves": [{"enemy": "#A", "at": -1}])",
       {at + "waves/0/at: expected a number of at least 0, found -1"}},
      {"a component's required field left out",
       R"(object:{"name": "A", "components": [{"type": "Needy", "speed": 2}]})",
       {at + "home: required field left out (on the object \"A\")"}},
      {"an empty name",
       R"(object:{"name": ""})",
       {"scenes/S.json: /objects/0/name: an object's name is not empty and has no '/', found \"\""}},
      {"a name left out",
       R"(object:{"tag": "Untagged"})",
       {"scenes/S.json: /objects/0/name: required field left out"}},
      {"a rectangle without its size",
       R"(object:{"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]})",
       {at + "sizeDelta: required field left out"}},
      {"an enemy that the weapons do not hurt",
       R"(object:{"name": "A", "components": [{"type": "EnemyController", "moveSpeed": 1, "damage": 1}]})",
       {"scenes/S.json: /objects/0/components/0: an enemy's object is tagged \"Enemy\", which the weapons "
        "hurt, "
        "found \"Untagged\" (on the object \"A\")"}},
      {"a wave of something that is not an enemy",
       R"(object:{"name": "A", "components": [{"type": "GradedWaves", "waves": [{"enemyToSpawn": "#A", "from": 0, "timeBetweenSpawns": 1}]}]})",
       {at + "waves/0/enemyToSpawn: the enemy \"A\" carries an EnemyController"}},
      {"a boss that is not of grade BOSS",
       R"(object:{"name": "A", "components": [{"type": "GradedWaves", "bosses": [{"enemyToSpawn": "#E", "at": 5}]}]},
         {"name": "E", "tag": "Enemy", "components": [{"type": "EnemyController", "moveSpeed": 1, "damage": 1}]})",
       {at + "bosses/0/enemyToSpawn: a boss's enemy is of grade BOSS (its bar and its chest), \"E\" is not"}},
      {"a hero that the enemies do not hurt",
       R"(object:{"name": "A", "tag": "Enemy", "components": [{"type": "PlayerController", "moveSpeed": 1}]})",
       {"scenes/S.json: /objects/0/components/0: the hero's object is tagged \"Player\", which the enemies "
        "hurt, "
        "found \"Enemy\""}},
      {"a pulse that does not pulse",
       R"(object:{"name": "A", "components": [{"type": "EnemyAnimation", "sprite": "#A", "speed": 0}]})",
       {at + "speed: expected a number above 0"}},
      {"a row template without one of its cells",
       R"(object:{"name": "A", "components": [{"type": "背包", "行模板": "#A/行", "属性文本": "#A/行/名字:Text"}],
         "children": [{"name": "行", "children": [{"name": "名字", "components": [{"type": "Text"}]},
                                                  {"name": "状态 ", "components": [{"type": "Text"}]}]}]})",
       {at + "行模板: the row template has a child \"状态\" with a Text, which each row fills"}},
      {"a panel without a button its code acts on",
       R"(object:{"name": "A", "components": [{"type": "首页"}],
         "children": [{"name": "开始 ", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Button"}]}]})",
       {"scenes/S.json: /objects/0/components/0: the panel has a button named \"开始\", which its code acts on"}},
      {"a boss without its chest",
       R"(object:{"name": "A", "tag": "Enemy", "components": [{"type": "EnemyController", "moveSpeed": 1, "damage": 1, "品级": "BOSS"}]})",
       {at + "chest: a boss leaves a chest of coins at its death: required for grade BOSS"}},
      {"a chest that holds no coins",
       R"(object:{"name": "A", "tag": "Enemy", "components": [{"type": "EnemyController", "moveSpeed": 1, "damage": 1, "chest": "#Box"}]},
         {"name": "Box"})",
       {at + "chest: the chest \"Box\" carries a CoinPickup, the coins it holds"}},
      {"an unknown tag",
       R"(object:{"name": "A", "tag": "Playr"})",
       {"scenes/S.json: /objects/0/tag: unknown tag \"Playr\" (tags: Untagged"}},
      {"a layer number that the settings do not name",
       R"(object:{"name": "A", "layer": 5})",
       {"scenes/S.json: /objects/0/layer: layer 5 is not named in settings.json"}},
      {"a negative size where the anchors meet",
       R"(object:{"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [-20, -5]}]})",
       {at + "sizeDelta/1: a size where the anchors meet is 0 or more, found -5"}},
      {"a clip name of nothing",
       R"(object:{"name": "A", "components": [{"type": "Animator", "clips": [{"name": "Idle"}], "defaultClip": "Jump"}]})",
       {at + "defaultClip: no clip \"Jump\" (clips: Idle)"}},
      {"anchors upside down",
       R"(object:{"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0], "sizeDelta": [0, 0]}]})",
       {at + "anchorMax/1: the anchors' upper corner is at least anchorMin's 0.5, found 0"}},
      {"a drawn element of no size",
       R"(object:{"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]}, {"type": "Image"}]})",
       {at + "sizeDelta/0: where the anchors meet this is the size of a drawn element: above 0, found 0",
        "(on the object \"A\")"}},
      {"a sprite renderer that nothing gives a sprite",
       R"(object:{"name": "A", "components": [{"type": "SpriteRenderer", "sortingOrder": 2}]})",
       {at + "sprite: a sprite renderer without a sprite draws nothing", "(on the object \"A\")"}},
      {"a tiled sprite of no size",
       R"(object:{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/Dot", "drawMode": "Tiled", "size": [0, 17]}]})",
       {at + "size/0: a tiled sprite covers its size: above 0, found 0"}},
      {"a wave that ends before it starts",
       R"(object:{"name": "A", "components": [{"type": "GradedWaves", "waves": [{"enemyToSpawn": "#A", "from": 60, "to": 30, "timeBetweenSpawns": 1}]}]})",
       {at + "waves/0/to: a wave ends after its from of 60, found 30"}},
      {"a window's button without the button it presses",
       R"(object:{"name": "A", "components": [{"type": "ModalWindowButton"}]})",
       {at + "text: required field left out (on the object \"A\")"}},
      {"a particle effect that emits nothing",
       R"(object:{"name": "A", "components": [{"type": "ParticleEffect", "looping": false, "duration": 0}]})",
       {at +
        "duration: an effect without a burst that does not loop emits for its duration: above 0, found 0"}},
      {"a window whose group with an image has no image",
       R"(object:{"name": "A", "components": [{"type": "SimpleModalWindow", "有图标": "#A/With"}], "children": [{"name": "With"}]})",
       {at + "有图标: the group with an image holds a child \"Image\" with an Image",
        "(on the object \"A\")"}},
      {"a button's call without its target",
       R"(object:{"name": "A", "components": [{"type": "Button", "onClick": {"calls": [{"method": "Close"}]}}]})",
       {at + "onClick/calls/0/target: required field left out (on the object \"A\")"}},
      {"a button's call of an action its target does not have",
       R"(object:{"name": "A", "components": [{"type": "Button", "onClick": {"calls": [{"target": "#A:Button", "method": "Quit"}]}}]})",
       {at + "onClick/calls/0/method: Button has no action \"Quit\"", "(on the object \"A\")"}},
      {"a chasing enemy that does not walk",
       R"(object:{"name": "A", "components": [{"type": "EnemyController", "damage": 1}]})",
       {at + "moveSpeed: an enemy that chases the hero walks: above 0, found 0"}},
      {"a pulse without the object it scales",
       R"(object:{"name": "A", "components": [{"type": "EnemyAnimation", "speed": 1}]})",
       {at + "sprite: required field left out (on the object \"A\")"}},
      {"a weapon without levels",
       R"(object:{"name": "A", "components": [{"type": "WeaponThrower", "icon": "sprite:Art/Dot"}]})",
       {at + "stats: a weapon has at least one level, found none"}},
      {"a weapon at a level its table does not have",
       R"(object:{"name": "A", "components": [{"type": "ProjectileWeapon", "weaponRange": 1, "icon": "sprite:Art/Dot", "weaponLevel": 1,
         "stats": [{"speed": 6, "damage": 1, "range": 1, "timeBetweenAttacks": 1, "duration": 1}]}]})",
       {at + "weaponLevel: a level of the weapon's 1 (from 0), found 1"}},
      {"a weapon without its icon",
       R"(object:{"name": "A", "components": [{"type": "ProjectileWeapon", "weaponRange": 1,
         "stats": [{"speed": 6, "damage": 1, "range": 1, "timeBetweenAttacks": 1, "amount": 1, "duration": 1}]}]})",
       {at + "icon: required field left out (on the object \"A\")"}},
      {"a weapon level whose projectiles do not fly",
       R"(object:{"name": "A", "components": [{"type": "ProjectileWeapon", "weaponRange": 1, "icon": "sprite:Art/Dot",
         "stats": [{"speed": 6, "damage": 1, "range": 1, "timeBetweenAttacks": 1, "amount": 1, "duration": 1}, {"speed": 0, "damage": 1, "range": 1, "timeBetweenAttacks": 1, "amount": 1, "duration": 1}]}]})",
       {at + "stats/1/speed: this kind's speed is the projectiles' flight: above 0, found 0"}},
      {"a weapon level without its interval",
       R"(object:{"name": "A", "components": [{"type": "ProjectileWeapon", "weaponRange": 1, "icon": "sprite:Art/Dot",
         "stats": [{"speed": 6, "damage": 1, "range": 1, "amount": 1, "duration": 1}]}]})",
       {at + "stats/0/timeBetweenAttacks: required field left out"}},
      {"a damage area that cannot touch the enemies",
       R"(object:{"name": "A", "components": [{"type": "CircleCollider2D"}, {"type": "EnemyDamager", "damageAmount": 1, "lifeTime": 1}]})",
       {"scenes/S.json: /objects/0/components/1: its object's collider is a trigger (\"isTrigger\": true)"}},
      {"a timeline's event without its call",
       R"(object:{"name": "A", "components": [{"type": "Timeline", "events": [{"time": 1}]}]})",
       {at + "events/0/call: required field left out"}},
      {"a burning zone that ticks at 0",
       R"(object:{"name": "A", "components": [{"type": "ZoneWeapon", "icon": "sprite:Art/Dot", "damager": "#A/Zone:EnemyDamager",
         "stats": [{"speed": 0, "damage": 1, "range": 1, "timeBetweenAttacks": 1, "amount": 1, "duration": 1}]}],
         "children": [{"name": "Zone", "components": [{"type": "CircleCollider2D", "isTrigger": true},
           {"type": "EnemyDamager", "damageAmount": 1, "lifeTime": 1, "damageOverTime": true}]}]})",
       {at + "stats/0/speed: this kind's speed is the interval of the zone's ticks of damage: above 0, found "
             "0",
        "(on the object \"A\")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "object:" has seven characters, and what follows it is used as it stands. Other cases are
    // put into a Limited on an object "A": "speed": -2 becomes {"name": "A", "components":
    // [{"type": "Limited", "speed": -2}]}. That name is why the cases can refer to "#A".
    const std::string object =
        c.fields.starts_with("object:")
            ? c.fields.substr(7)
            : R"({"name": "A", "components": [{"type": "Limited", )" + c.fields + "}]}";
    std::string error = ErrorOf(R"({"objects": [)" + object + "]}");
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos) << "error: " << error << "\nmissing: " << fragment;
  }
  // Within their limits the same fields load.
  Load(R"({"objects": [{"name": "A", "transform": {"scale": [-1, 1]}, "components": [{"type": "Limited",
    "speed": 0, "interval": 0.01, "volume": 1, "count": 100, "steps": [{"count": 1}], "sizes": [2], "needs": [{"size": 0.5}], "scene": "S"}]}]})");
  // 100 is the upper limit itself, as is the volume of 1; the speed of 0 is a lower one. The
  // limits of AtLeast and Between belong to the allowed range, while Above leaves its own out,
  // hence the interval of 0.01.
  EXPECT_EQ(Find("A")->GetComponent<Limited>()->count, 100);
  // A renderer that a clip plays on takes its sprite from the clip; an enemy that moves by
  // itself may have no walk of the controller's; a rectangle of no size that draws nothing, or
  // that its slider sizes, is a place to put things.
  Load(
      R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "clips": [{"name": "Idle"}]}]},
    {"name": "Pin", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}]},
    {"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Slider", "fillRect": "#S/Fill:RectTransform"}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
    {"name": "P", "components": [{"type": "SpriteRenderer"}, {"type": "PixelCharacter",
      "clips": [{"name": "idle"}, {"name": "idle_arm", "renderer": "#P/Arm:SpriteRenderer"}]}],
     "children": [{"name": "Arm", "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "E", "tag": "Enemy", "components": [{"type": "EnemyController", "chase": false, "moveSpeed": 0, "damage": 1}]}]})");
  // The load is the real check here, since an error would throw out of the test. Finding the arm
  // shows that the scene was built.
  EXPECT_NE(Find("Arm"), nullptr);
  // An override gives only what it changes: the template gave the required fields.
  Load(R"({"objects": [{"template": "Home", "name": "H", "layer": 1, "overrides": {"Needy": {"speed": 2}}},
    {"name": "B", "components": [{"type": "Limited", "waves": [{"enemy": "#H", "at": 0}]}]}]})");
  // The template says "#Home", but the instance is named H: the reference follows the instance and
  // does not stay with the template's object.
  EXPECT_EQ(Find("H")->GetComponent<Needy>()->home.get(), Find("H"));
  EXPECT_FLOAT_EQ(Find("H")->GetComponent<Needy>()->speed, 2);
}

// Reads the table of fields that FieldDefaults gives, without an engine or a store. Components
// stand under /components by type, and files read as one record under /files by the ending of
// their name; a field carries either a default or the mark that it is required.
TEST(FieldDefaultsTest, GivesTheValueTheGameTakesForEachFieldLeftOut) {
  const Json defaults = FieldDefaults();
  // Looks first whether the path exists, because at() throws for a missing one. The text
  // "(missing)" makes a wrong path show up as a failed comparison, and the remaining checks still
  // run.
  auto at = [&](const char* pointer) {
    const Json::json_pointer p(pointer);
    return defaults.contains(p) ? defaults.at(p) : Json("(missing)");
  };
  EXPECT_EQ(at("/components/Holder/speed/default"), 1.0);
  // An enum's default is given by name, as a file would write it, and not as the number 0.
  EXPECT_EQ(at("/components/Holder/mode/default"), "Slow");
  // A required field has no default: a file cannot leave it out.
  EXPECT_EQ(at("/components/Needy/home"), Json({{"required", true}}));
  // A list of records gives its element's fields, as a new element would hold them.
  EXPECT_EQ(at("/components/Limited/steps/default"), Json::array());
  // The default of the list itself is empty, so the fields of its element are listed beside it
  // under "fields".
  EXPECT_EQ(at("/components/Limited/steps/fields/count/default"), 1);
  // Files read as one record, and a record inside one.
  EXPECT_EQ(at("/files/.sfx.json/frequency"), Json({{"required", true}}));
  // Unlike the frequency, the duty may be left out of the file.
  EXPECT_EQ(at("/files/.sfx.json/duty/default"), 0.5);
  EXPECT_EQ(at("/files/.sfx.json/harmony/fields/volume/default"), 0.5);
  // Being required is told for each field of an inner record: a harmony must give its ratio but
  // may leave its volume out.
  EXPECT_EQ(at("/files/.sfx.json/harmony/fields/ratio/required"), true);
  EXPECT_EQ(at("/files/.score.json/tracks/fields/instrument/fields/wave/default"), "square");
  EXPECT_EQ(at("/files/.pix/pixelsPerUnit"), Json({{"required", true}}));
  EXPECT_EQ(at("/files/.pix/pivot/default"), Json({0.5, 0.5}));
}

// Goes through one store in steps, spoiling or mending a file before each check. A new Content is
// made for each step, so a check starts from the files as they now are. The order matters: each
// fault is mended before the next step expects success.
TEST(ContentCheckTest, CheckAllFindsABadTemplateThatNoSceneUsesYet) {
  TempDir dir;
  Engine engine{{.fixedDeltaTime = 1.0f / 60}};
  Write(dir / "scenes/S.json", R"({"objects": [{"name": "A"}]})");
  Write(dir / "resources/Later/Good.json",
        R"({"name": "Good", "components": [{"type": "Limited", "count": 3}]})");
  {
    Content content(dir.path());
    EXPECT_NO_THROW(content.CheckAll());
  }
  Write(dir / "resources/Later/Bad.json",
        R"({"name": "Bad", "components": [{"type": "Limited", "count": 0}]})");
  Content content(dir.path());
  try {
    content.CheckAll();
    ADD_FAILURE() << "no error for resources/Later/Bad.json";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "resources/Later/Bad.json");
    // The place is counted from the template's own root. A template file holds a single object, so
    // there is no /objects/0 before it as there is in a scene.
    EXPECT_EQ(e.where(), "/components/0/count");
  }
  // A file that code loads by path is needed although no content refers to it.
  const Content::NeededFile needed[] = {{"scenes/S.json", "the start"},
                                        {"resources/UI/Panel.json", "the menu"}};
  try {
    // Bad.json is still wrong at this point, yet the error is expected to name the missing panel:
    // a needed file that is absent is reported ahead of a fault inside a template.
    Content(dir.path()).CheckAll(needed);
    ADD_FAILURE() << "no error for the missing resources/UI/Panel.json";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "resources/UI/Panel.json");
    EXPECT_NE(std::string(e.what()).find("the menu loads it by this path"), std::string::npos) << e.what();
  }
  Write(dir / "resources/UI/Panel.json", R"({"name": "Panel"})");
  // Bad.json is mended as well, or the check below would fail on it now that the panel exists.
  Write(dir / "resources/Later/Bad.json", R"({"name": "Bad"})");
  EXPECT_NO_THROW(Content(dir.path()).CheckAll(needed));
  // A template whose root the code takes a component from has it there.
  const Content::NeededFile panel[] = {{"resources/UI/Panel.json", "the menu", Content::RootHas<Limited>()}};
  try {
    Content(dir.path()).CheckAll(panel);
    ADD_FAILURE() << "no error for a panel without its component";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "resources/UI/Panel.json");
    EXPECT_NE(std::string(e.what()).find("its root object has no Limited, which the menu takes from it"),
              std::string::npos)
        << e.what();
  }
  Write(dir / "resources/UI/Panel.json",
        R"({"name": "Panel", "components": [{"type": "Limited", "count": 3}]})");
  EXPECT_NO_THROW(Content(dir.path()).CheckAll(panel));
  // A scale given as one number is reported at /scale itself; in a list of two the place goes on
  // to the index, as in /scale/0. The scene is found although neither a needed file nor other
  // content names it.
  Write(dir / "scenes/T.json", R"({"objects": [{"name": "B", "transform": {"scale": 0}}]})");
  try {
    Content(dir.path()).CheckAll();
    ADD_FAILURE() << "no error for scenes/T.json";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "scenes/T.json");
    EXPECT_EQ(e.where(), "/objects/0/transform/scale");
  }
}

TEST_F(ContentTest, AsynchronousLoadReplacesTheSceneInALaterFrame) {
  Load(R"({"objects": [{"name": "Old"}]})");
  // Written after Load has made the Content, so the scene's file is looked for when the load is
  // asked for, not when the store is opened.
  Write(dir / "scenes/Next.json", R"({"objects": [{"name": "New", "components": [{"type": "Holder"}]}]})");
  AsyncOp op = engine.LoadSceneAsync("Next");
  // No frame has run since the call, so the old scene must still stand whole, however fast the
  // file was read.
  EXPECT_FALSE(op.isDone());
  EXPECT_NE(Find("Old"), nullptr);
  // The new scene takes over inside a Tick, and the sleep gives the loading time between frames.
  // The bound of 2000 turns, at least 2 s of waiting, makes a load that does not finish fail at
  // the ASSERT below instead of hanging the test.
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
  // The scene is empty because the test needs just the Content that Load makes.
  Load(R"({"objects": []})");
  // The path is given without its ending, which comes from the list: this finds
  // resources/Enemies/Bat.json. It also shows that the refusals below are not due to a store that
  // finds nothing.
  EXPECT_TRUE(content->ResolveResource("Enemies/Bat", {".json"}));
  // "../settings" would arrive at the settings.json that the fixture wrote, so a refusal is not
  // just a missing file. "./Enemies/Bat" is refused too, although it would lead to a file inside
  // the store.
  for (const char* bad :
       {"../settings", "/etc/passwd", "Enemies/../../settings", "Enemies\\Bat", "", "./Enemies/Bat"})
    EXPECT_FALSE(content->ResolveResource(bad, {".json"})) << bad;
  // The link leads from inside the resources back to the folder above them, so
  // escape/settings.json does exist. The path has no ".." in it and looks harmless as text;
  // refusing it takes a look at where the link really goes.
  std::filesystem::create_directory_symlink(dir.path(), dir / "resources/escape");
  EXPECT_FALSE(content->ResolveResource("escape/settings", {".json"})) << "a link out of the store";
}

}
}
