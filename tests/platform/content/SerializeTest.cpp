// Field reflection written out and read back: every kind of field survives the round trip with
// the JSON it is written as, and a type that lists no fields cannot be a field at all.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/content/Content.h"
#include "platform/content/Serialize.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

enum class Mood { Calm, Angry };
// The unnamed argument only selects this overload by type. Names stand in enumerator order, so
// Mood::Angry, value 1, pairs with names[1], "Angry", the text the round trip test expects in the
// JSON. The array is static because the returned span only points at it.
std::span<const char* const> EnumNamesOf(Mood) {
  static constexpr const char* names[] = {"Calm", "Angry"};
  return names;
}

// Serves as a nested record, as an element of a vector, and later as the save record for the
// nesting test. One Reflect template takes whatever visitor it is given, so the same field list is
// used for writing and for reading.
struct Inner {
  int id = 0;
  std::string label;
  bool operator==(const Inner&) const = default;
  template <class V>
  void Reflect(V& v) {
    v("id", id);
    v("label", label);
  }
};

// A new kind of field needs three edits: the member, its line in Reflect, and a row in the case
// table below. The defaulted equality covers all members, so a member that a case sets but Reflect
// omits comes back with its default and the comparison fails.
struct AllKinds {
  int whole = 0;
  unsigned count = 0;
  long long big = 0;
  float single = 0;
  double precise = 0;
  bool flag = false;
  std::string text;
  glm::vec2 v2{0.0f};
  glm::vec3 v3{0.0f};
  glm::vec4 v4{0.0f};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  Inner inner;
  std::vector<Inner> records;
  Sprite sprite;
  AudioClip sound;
  bool operator==(const AllKinds&) const = default;
  template <class V>
  void Reflect(V& v) {
    v("whole", whole);
    v("count", count);
    v("big", big);
    v("single", single);
    v("precise", precise);
    v("flag", flag);
    v("text", text);
    v("v2", v2);
    v("v3", v3);
    v("v4", v4);
    v("tint", tint);
    v("mood", mood);
    v("numbers", numbers);
    v("inner", inner);
    v("records", records);
    v("sprite", sprite);
    v("sound", sound);
  }
};

// Asks only whether the call to Write compiles for T. The negative assertions below depend on an
// unsupported type failing at the declaration of FieldIO<T>::Write; an error inside its body would
// stop the build instead of making the concept false.
template <class T>
concept Writable = requires(const T& value) {
  FieldIO<T>::Write(value);
};
struct NoFieldList {
  int hidden = 0;
};
static_assert(Writable<Inner> && Writable<AllKinds>, "records that list their fields are fields");
static_assert(!Writable<glm::quat>, "a quaternion has no field list: it is not a field");
static_assert(!Writable<NoFieldList>, "neither is any class without a field list");

TEST(SerializeTest, EveryFieldKindRoundTripsThroughItsJson) {
  Content content(Content::DefaultRoot());  // the store the sprite and the sound come from
  std::string error;
  const Sprite grass = Sprite::FromStore("Art/Maps/grass", error);
  const AudioClip click = AudioClip::FromStore("SFX/click", error);
  ASSERT_TRUE(error.empty()) << error;

  // One row changes a single field and gives the JSON expected for it. The name must match the one
  // passed in Reflect, since it is the key looked up in the written text.
  struct Case {
    const char* field;
    std::function<void(AllKinds&)> set;
    Json written;
  };
  // Values are picked to expose narrowing: 4000000000 is above the signed 32-bit limit of
  // 2147483647, -9000000000 needs 64 bits, and 1800.0000001 would lose its last digits in a float.
  // The float cases use fractions such as 0.25 that binary holds exactly, so they compare equal to
  // the double literals.
  const Case cases[] = {
      {"whole", [](AllKinds& r) { r.whole = -7; }, -7},
      {"count", [](AllKinds& r) { r.count = 4000000000u; }, 4000000000u},
      {"big", [](AllKinds& r) { r.big = -9000000000LL; }, -9000000000LL},
      {"single", [](AllKinds& r) { r.single = 0.25f; }, 0.25},
      {"precise", [](AllKinds& r) { r.precise = 1800.0000001; }, 1800.0000001},
      {"flag", [](AllKinds& r) { r.flag = true; }, true},
      {"text", [](AllKinds& r) { r.text = "烈焰 \"quoted\""; }, "烈焰 \"quoted\""},
      {"v2",
       [](AllKinds& r) {
         r.v2 = {1, -2};
       },
       Json::array({1.0, -2.0})},
      {"v3",
       [](AllKinds& r) {
         r.v3 = {1, 2, 3};
       },
       Json::array({1.0, 2.0, 3.0})},
      {"v4",
       [](AllKinds& r) {
         r.v4 = {1, 2, 3, 4};
       },
       Json::array({1.0, 2.0, 3.0, 4.0})},
      {"tint",
       [](AllKinds& r) {
         r.tint = {0.5f, 0.25f, 0, 1};
       },
       Json::array({0.5, 0.25, 0.0, 1.0})},
      {"mood", [](AllKinds& r) { r.mood = Mood::Angry; }, "Angry"},
      {"numbers",
       [](AllKinds& r) {
         r.numbers = {3, 1, 2};
       },
       Json::array({3, 1, 2})},
      {"inner",
       [](AllKinds& r) {
         r.inner = {5, "five"};
       },
       Json{{"id", 5}, {"label", "five"}}},
      {"records",
       [](AllKinds& r) {
         r.records = {{1, "a"}, {2, "b"}};
       },
       Json::array({Json{{"id", 1}, {"label", "a"}}, Json{{"id", 2}, {"label", "b"}}})},
      {"sprite", [&](AllKinds& r) { r.sprite = grass; }, "sprite:Art/Maps/grass"},
      {"sound", [&](AllKinds& r) { r.sound = click; }, "sound:SFX/click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    AllKinds record;
    c.set(record);
    // Without this, a setter that stored the default, such as whole = 0, would pass the round trip
    // even if the field were never written or read.
    ASSERT_FALSE(record == AllKinds{}) << "the case changes its field";
    std::string text = ToJson(record);
    // Pins the stored form as well as the round trip: a matching change in writer and reader would
    // still restore the record, yet fail here. Parsing first keeps spacing and key order out of
    // the comparison.
    EXPECT_EQ(Json::parse(text)[c.field], c.written) << text;
    // Starts from defaults, so equality also shows that reading left the other fields at the
    // values they were written with.
    AllKinds back;
    ASSERT_EQ(FromJson(text, back), std::nullopt);
    EXPECT_TRUE(back == record) << ToJson(back);
  }
}

// References are written as paths into the file and resolved when the file is read again.
class Linked : public Component {
 public:
  // An object reference is written as a path such as "#B/C", child C under B; a component
  // reference adds the type after a colon, as in "#B:Linked".
  Ref<SceneObject> target;
  Ref<Linked> peer;
  std::vector<Ref<SceneObject>> targets;
  template <class V>
  void Reflect(V& v) {
    v("target", target);
    v("peer", peer);
    v("targets", targets);
  }
};
EMBER_COMPONENT(Linked);

TEST(SerializeTest, ReferencesRoundTripAsPathsInTheirFile) {
  Engine engine{{.fixedDeltaTime = 1.0f / 60}};
  Content content(Content::DefaultRoot());
  // A comes first but points at B and C, which are listed after it, so its paths can be resolved
  // only once the later objects exist.
  content.BuildFromJson(Json::parse(R"({"objects": [
      {"name": "A", "components": [{"type": "Linked", "target": "#B/C", "peer": "#B:Linked",
                                    "targets": ["#B", null, "#A"]}]},
      {"name": "B", "components": [{"type": "Linked"}], "children": [{"name": "C"}]}]})"),
                        "first", engine.activeScene());
  // Looked up before the second build, while the scene still has just one object named A.
  Linked& a = *engine.activeScene().Find("A", true)->GetComponent<Linked>();

  Json component = Json::object();
  // Set by hand because this object is reused below as an entry of a "components" array, where the
  // type tells which class to build.
  component["type"] = "Linked";
  TypeRegistry::Of(a).write(a, component);
  EXPECT_EQ(component["target"], "#B/C");
  EXPECT_EQ(component["peer"], "#B:Linked");
  EXPECT_EQ(component["targets"], Json::array({"#B", nullptr, "#A"}));

  // The same objects again from a second file: its paths resolve within that file.
  Json b = Json::parse(R"({"name": "B", "components": [{"type": "Linked"}], "children": [{"name": "C"}]})");
  // The names repeat those of the first build on purpose: a lookup across the whole scene could
  // land on the first B or C, which the pointer comparisons below would reveal.
  content.BuildFromJson(
      Json{{"objects", Json::array({Json{{"name", "A"}, {"components", Json::array({component})}}, b})}},
      "second", engine.activeScene());
  const auto& roots = engine.activeScene().roots();
  // Each build adds two roots, A and B, while C hangs under B. The second pair therefore sits at
  // indexes 2 and 3, and the assertion stops the test before those are read out of range.
  ASSERT_EQ(roots.size(), 4u);
  SceneObject& copyA = *roots[2];
  SceneObject& copyB = *roots[3];
  Linked& copy = *copyA.GetComponent<Linked>();
  EXPECT_EQ(copy.target.get(), &copyB.transform().GetChild(0).object());
  EXPECT_EQ(copy.peer.get(), copyB.GetComponent<Linked>());
  // The null entry must keep its slot; dropping it would move "#A" from index 2 to 1.
  ASSERT_EQ(copy.targets.size(), 3u);
  EXPECT_EQ(copy.targets[0].get(), &copyB);
  EXPECT_EQ(copy.targets[1].get(), nullptr);
  EXPECT_EQ(copy.targets[2].get(), &copyA);
}

}
}

namespace ember::test {
namespace {

// Nested(2, "[", "]", "1") gives "[[1]]". Plain loops let the test make text 100000 levels deep
// without recursing itself.
std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Every reader of a document refuses one nested past the cap with a clear error, before a tree
// that deep is built (copying or destroying it would recurse as deep); a deep but modest one reads.
TEST(DeepDocumentTest, EveryReaderRefusesADocumentNestedPastTheCap) {
  // Brings three ways of reporting failure, an exception, an output string and an optional, to one
  // string so that a single loop can check them all.
  struct Reader {
    const char* name;
    std::function<std::string(const std::string&)> read;  // the error, empty when read
  };
  TempDir dir;
  const Reader readers[] = {
      {"content and settings files",
       [&](const std::string& text) -> std::string {
         // The temporary stream is destroyed at the end of this statement, which flushes and
         // closes the file before it is read.
         std::ofstream(dir / "deep.json") << text;
         try {
           Content::ReadJsonFile(dir / "deep.json", "deep.json");
           return "";
         } catch (const ContentError& e) {
           return e.what();
         }
       }},
      {"sprites",
       [](const std::string& text) {
         PixSheet sheet;
         std::string error;
         ParsePix(text, "deep.pix", "Art/deep", sheet, error);
         return error;
       }},
      {"save records",
       [](const std::string& text) {
         Inner record;
         return FromJson(text, record, "SaveFile.db: record").value_or("");
       }},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    // The surrounding object adds a level, making 100001 here and 201 in the modest document
    // below, on either side of the cap of 256.
    std::string tooDeep = "{\"rows\":" + Nested(100000, "[", "]", "1") + "}";
    std::string error = reader.read(tooDeep);
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
    // Only the nesting complaint is ruled out, since a reader may still refuse this text for
    // another reason, such as its content.
    EXPECT_EQ(reader.read("{\"x\":" + Nested(200, "[", "]", "1") + "}").find("nested"), std::string::npos);
  }
}

// The default 7 appears in no case below, so finding it after a failed read shows that the field
// was not touched.
struct Numbers {
  int i = 7;
  unsigned u = 7;
  float f = 7;
  template <class V>
  void Reflect(V& v) {
    v("i", i);
    v("u", u);
    v("f", f);
  }
};

// A number is taken only when its field's type holds it: nothing wraps, nothing is infinite.
TEST(NumberFieldTest, NumbersOutsideTheirTypeAreErrorsAndEdgesAreKept) {
  struct Case {
    const char* json;
    bool ok;
  };
  // Rows sit on both sides of each integer limit: 2147483647 is taken and 2147483648 refused. A
  // whole value written as 3.0 fits an int while 1.5 does not. 1e39 fits a double but not a float,
  // and 1e400 fits neither. Absent keys are no error.
  const Case cases[] = {
      {R"({"i": 2147483647, "u": 4294967295, "f": 3.0e38})", true},
      {R"({"i": -2147483648, "u": 0, "f": -1.5})", true},
      {R"({"i": 3.0})", true},
      {R"({"i": 2147483648})", false},
      {R"({"i": 99999999999})", false},
      {R"({"i": -2147483649})", false},
      {R"({"i": 1.5})", false},
      {R"({"i": 1e300})", false},
      {R"({"u": -1})", false},
      {R"({"u": 4294967296})", false},
      {R"({"f": 1e39})", false},
      {R"({"f": 1e400})", false},
  };
  for (const Case& c : cases) {
    Numbers n;
    std::optional<std::string> error = FromJson(c.json, n, "record");
    EXPECT_EQ(!error, c.ok) << c.json << ": " << error.value_or("read");
    if (!c.ok) {
      EXPECT_EQ(n.i, 7) << "a record with an error is left as it was";
    }
  }
  TempDir dir;
  std::ofstream(dir / "huge.json")
      << R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})";
  try {
    Content::ReadJsonFile(dir / "huge.json", "huge.json");
    // Reached only when nothing was thrown.
    ADD_FAILURE() << "a number too large for a double was taken";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("huge.json"), std::string::npos) << e.what();
  }
}

// The parser keeps the last of two equal keys, silently losing the first: the readers of content
// and sprites say so, naming the file and the key; keys in different objects are no duplicates.
TEST(DuplicateKeyTest, ContentAndSpriteReadersWarnAboutAKeyGivenTwice) {
  TempDir dir;
  // "rows" is repeated within the outer object, whereas "name" occurs once there and once in
  // "inner".
  const std::string twice = R"({"rows": ["a"], "name": "x", "inner": {"name": "y"}, "rows": ["b"]})";
  std::ofstream(dir / "twice.json") << twice;
  // Has to exist before both reads so that it sees their warnings.
  LogCapture log;
  // The name passed in differs from the path on disk, so matching "scenes/twice.json" later proves
  // the warning uses the name given by the caller.
  Json read = Content::ReadJsonFile(dir / "twice.json", "scenes/twice.json");
  EXPECT_EQ(read["rows"][0], "b") << "the last one is used";
  PixSheet sheet;
  std::string error;
  ParsePix(twice, "Art/twice.pix", "Art/twice", sheet, error);
  // Both readers log into the same capture, so lines are sorted by file name and each file must
  // account for exactly one warning.
  for (const char* file : {"scenes/twice.json", "Art/twice.pix"}) {
    int warnings = 0;
    for (const LogCapture::Line& line : log.Lines())
      if (line.level == LogLevel::Warning && line.text.find(file) != std::string::npos) {
        ++warnings;
        EXPECT_NE(line.text.find("\"rows\" appears twice"), std::string::npos) << line.text;
      }
    EXPECT_EQ(warnings, 1) << file << ": \"name\" in two objects is not a duplicate";
  }
}

}
}
