/*
 * Reads the content folder: applies its settings, finds resource files and turns template and
 * scene JSON into trees of objects with components. A Builder makes the tree first and queues the
 * references it meets; ResolveReferences then fills them in, CheckPlaces runs the rules that look
 * at the finished tree, and for scene files CheckNeeds looks for components that others depend on.
 * Templates are cached twice, as parsed JSON that instances are built from and as one shared
 * object that "res:" references point to. Problems in content surface as ContentError with a file
 * and, where known, a place in it, and a scene receives its objects only after the checks have
 * passed.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/content/Reflect.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/services/StoreLogin.h"

#ifndef EMBER_SOURCE_CONTENT
// Used when the build does not define the folder; being relative, it is looked up from the working
// directory.
#define EMBER_SOURCE_CONTENT "content"
#endif

namespace ember {
namespace fs = std::filesystem;
namespace {
// A template's root is named as its file: pools keyed by name (对象池) file the copies they take
// by path under that name, and would never find them again under another. Empty when it is.
std::string MisnamedRoot(const std::string& path, const Json& templateJson) {
  // Without a '/' rfind gives npos, and npos + 1 is 0, so the whole path is the stem; "UI/Popup"
  // gives "Popup".
  std::string stem = path.substr(path.rfind('/') + 1);
  const Json* name = templateJson.is_object() && templateJson.contains("name") ? &templateJson["name"] : nullptr;
  if (name && name->is_string() && name->get<std::string>() == stem) return {};
  return "template \"" + path + "\": the root object of a template is named as its file: \"" + stem + "\"";
}

// Tags the game compares with, and "Untagged" (an object's own).
std::vector<std::string>& KnownTags() {
  // Made on first use, so that AddKnownTag also works while static objects of other sources are
  // still being initialised, in whatever order that happens.
  static std::vector<std::string> tags{"Untagged"};
  return tags;
}

Content* current = nullptr;
std::uint64_t lastContentId = 0;

std::string LineAndColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not the continuation bytes of UTF-8
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool SafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // The test is <= so that a path ending in '/' gets one more round, in which its last part is
  // found empty and refused. "a//b" is refused for the same reason.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::pair<std::string, std::string> SplitType(std::string_view body) {
  // "Canvas/Play:Button" becomes "Canvas/Play" and "Button"; without a colon the type is empty and
  // the reference means the object named by the path.
  std::size_t colon = body.find(':');
  if (colon == std::string_view::npos) return {std::string(body), ""};
  return {std::string(body.substr(0, colon)), std::string(body.substr(colon + 1))};
}

// The settings the game reads; any other key in a settings file is most likely a typo.
constexpr std::string_view kKnownSettings[] = {
    "layers", "layersThatDoNotCollide", "timeServer", "httpConnectTimeoutSeconds", "httpTimeoutSeconds",
    // rewarded adverts
    "AD_APP_ID", "AD_APP_KEY", "REWARD_VIDEO_AD_PLACEMENT_ID", "adLoadDelaySeconds", "adCountdownSeconds",
    "adFailLoads",
    // the store-login gate
    "clientID", "clientToken", "storeServer",
    // the welfare panel
    "giftCodes", "welfareLinks"};

// A timeout in seconds: a finite number above 0, at most ten minutes.
double ReadTimeout(const Json& settings, const char* key, double fallback, ReadContext& ctx) {
  auto it = settings.find(key);
  // A key left out keeps the caller's fallback; one that is present must be right. The reads after
  // each Fail depend on Fail not returning.
  if (it == settings.end()) return fallback;
  ctx.Push(key);
  if (!it->is_number()) ctx.Fail("expected a number of seconds");
  double seconds = it->get<double>();
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > 600)
    ctx.Fail("expected seconds above 0, at most 600");
  ctx.Pop();
  return seconds;
}

// The store's settings, when present: a client id, a client token (which may also come from the
// environment, and is never shown in a message) and an https server address.
void CheckStoreSettings(const Json& settings, ReadContext& ctx) {
  using Check = std::string (*)(const std::string&);
  // The keys share one loop because each check has the same form: it returns an empty string for a
  // good value, else the problem.
  const std::pair<const char*, Check> checks[] = {
      {"clientID", CheckClientId}, {"clientToken", CheckClientToken}, {"storeServer", CheckStoreServer}};
  for (const auto& [key, check] : checks) {
    auto it = settings.find(key);
    if (it == settings.end()) continue;
    ctx.Push(key);
    if (!it->is_string()) ctx.Fail("expected a string");
    const std::string value = it->get<std::string>();
    // An empty token is one not supplied (the simulated store needs none).
    const bool unset = value.empty() && std::string_view(key) == "clientToken";
    if (std::string problem = unset ? std::string() : check(value); !problem.empty()) ctx.Fail(problem);
    ctx.Pop();
  }
  // The environment is looked at even when the settings hold no token, and a variable set to
  // nothing counts as unset. The error is thrown directly, because `ctx` would name the settings
  // file as the place.
  if (const char* token = std::getenv("EMBER_CLIENT_TOKEN"); token && *token)
    if (std::string problem = CheckClientToken(token); !problem.empty())
      throw ContentError("environment", "EMBER_CLIENT_TOKEN", problem);
}

void WarnUnknownSettings(const Json& settings, const std::string& file) {
  // Leaves a document of the wrong kind to the caller, which goes on to report it as an error
  // rather than a warning.
  if (!settings.is_object()) return;
  for (const auto& [key, value] : settings.items())
    if (std::find(std::begin(kKnownSettings), std::end(kKnownSettings), key) == std::end(kKnownSettings))
      Log::Warning(file + ": unknown setting \"" + key + "\" (ignored)");
}

void ApplySettings(const Json& settings, const std::string& file) {
  ReadContext ctx(file);
  if (!settings.is_object()) ctx.Fail("expected an object");
  // Layers come before the collision pairs, which look their names up in the table filled here. A
  // name's position is its number: in ["Default", "Player"] "Player" is layer 1. Without this key
  // the table stays as it was.
  if (auto it = settings.find("layers"); it != settings.end()) {
    ctx.Push("layers");
    std::vector<std::string> names;
    FieldIO<std::vector<std::string>>::Read(names, *it, ctx);
    // Tested before Reset, so a list that is too long leaves the existing layers in place.
    if (names.size() > 32) ctx.Fail("at most 32 layers");
    Layers::Reset();
    for (std::size_t i = 0; i < names.size(); ++i) Layers::Define(static_cast<int>(i), names[i]);
    ctx.Pop();
  }
  if (auto it = settings.find("layersThatDoNotCollide"); it != settings.end()) {
    ctx.Push("layersThatDoNotCollide");
    std::vector<std::vector<std::string>> pairs;
    FieldIO<decltype(pairs)>::Read(pairs, *it, ctx);
    for (const auto& pair : pairs) {
      if (pair.size() != 2) ctx.Fail("each entry is a pair of layer names");
      int a = Layers::NameToLayer(pair[0]), b = Layers::NameToLayer(pair[1]);
      if (a < 0 || b < 0) ctx.Fail("unknown layer in [\"" + pair[0] + "\", \"" + pair[1] + "\"]");
      // Pairs listed here are switched off; nothing in this function switches a pair on again.
      Layers::SetCollide(a, b, false);
    }
    ctx.Pop();
  }
  if (auto it = settings.find("timeServer"); it != settings.end()) {
    ctx.Push("timeServer");
    // Its scheme is checked where it is fetched: a refused address fails the fetch, not the start.
    if (!it->is_string()) ctx.Fail("expected the time server's address as a string");
    ctx.Pop();
  }
  CheckStoreSettings(settings, ctx);
  // Starts from the struct's own defaults and not from the options now in force, so a timeout left
  // out of the settings goes back to its default.
  HttpOptions http;
  http.connectTimeoutSeconds =
      ReadTimeout(settings, "httpConnectTimeoutSeconds", http.connectTimeoutSeconds, ctx);
  http.timeoutSeconds = ReadTimeout(settings, "httpTimeoutSeconds", http.timeoutSeconds, ctx);
  Http::SetDefaultOptions(http);
}

}

// ---- building objects from JSON

struct Content::Builder {
  // One Builder serves one file and the templates placed in it. Its users build, then resolve,
  // then check places, and drop it after an exception, since its file, path and scope are not put
  // back then.
  Content& content;
  ReadContext ctx;
  // Held by pointer so that a scope keeps its address while this list grows: `ctx` and the queued
  // references point at scopes until ResolveReferences has run.
  std::vector<std::unique_ptr<ReadContext::PathScope>> scopes;
  std::vector<std::string> expanding_;     // templates being built, outermost first
  std::vector<std::string> templatesUsed;  // "res:" references resolved, by store path
  /// Components whose type checks its place (ComponentType::checkPlaced), with where they are.
  struct PlacedCheck {
    // Not owned: the component belongs to the tree being built, so CheckPlaces must run while that
    // tree is alive.
    const Component* component;
    std::string file, where, object;
  };
  std::vector<PlacedCheck> placedChecks;

  Builder(Content& c, std::string file) : content(c), ctx(std::move(file)) {}

  ReadContext::PathScope& NewScope() {
    scopes.push_back(std::make_unique<ReadContext::PathScope>());
    return *scopes.back();
  }

  static void RegisterTree(ReadContext::PathScope& scope, SceneObject& object, const std::string& path) {
    // Keeps the first object under a path, so of two siblings with one name a reference finds the
    // one registered earlier.
    scope.objects.try_emplace(path, &object);
    for (const auto& child : object.children()) RegisterTree(scope, *child, path + "/" + child->name);
  }

  // Changes just what `def` gives. On a template instance the object arrives filled from the
  // template, and keys left out keep the template's values.
  void ReadCommon(SceneObject& object, const Json& def) {
    if (auto it = def.find("name"); it != def.end()) {
      ctx.Push("name");
      FieldIO<std::string>::Read(object.name, *it, ctx);
      // References and lookups find objects by their path of names ("Canvas/首页/开始").
      if (object.name.empty() || object.name.find('/') != std::string::npos)
        ctx.Fail("an object's name is not empty and has no '/', found \"" + object.name + "\"");
      ctx.Pop();
    }
    if (auto it = def.find("tag"); it != def.end()) {
      ctx.Push("tag");
      FieldIO<std::string>::Read(object.tag, *it, ctx);
      if (!KnownTag(object.tag)) {
        std::string list;
        for (const std::string& t : KnownTags()) list += (list.empty() ? "" : ", ") + t;
        ctx.Fail("unknown tag \"" + object.tag + "\" (tags: " + list + ")");
      }
      ctx.Pop();
    }
    if (auto it = def.find("layer"); it != def.end()) {
      ctx.Push("layer");
      if (it->is_number_integer()) {
        object.layer = it->get<int>();
        if (object.layer < 0 || object.layer > 31) ctx.Fail("a layer is 0 ... 31");
        // A number is accepted only for a layer that has a name, so both ways of writing a layer
        // are held to the same table.
        if (Layers::LayerToName(object.layer).empty())
          ctx.Fail("layer " + std::to_string(object.layer) + " is not named in settings.json");
      } else {
        std::string name;
        FieldIO<std::string>::Read(name, *it, ctx);
        object.layer = Layers::NameToLayer(name);
        if (object.layer < 0) ctx.Fail("unknown layer \"" + name + "\" (layers are named in settings.json)");
      }
      ctx.Pop();
    }
    if (auto it = def.find("active"); it != def.end()) {
      ctx.Push("active");
      bool active = true;
      FieldIO<bool>::Read(active, *it, ctx);
      object.SetActive(active);
      ctx.Pop();
    }
    if (auto it = def.find("transform"); it != def.end()) ReadTransform(object.transform(), *it);
  }

  // A place, an angle or a size in the world beyond these is a typing slip, not a design.
  static constexpr float kMostPosition = 10000, kMostDegrees = 360, kMostScale = 100;
  // Any allows 0 and negative numbers, NotZero allows negative ones, Positive allows neither. The
  // limit on the size applies to all three.
  enum class Sign { Any, NotZero, Positive };

  /// Reads a number of the transform (the value alone or one of a list) and checks its bounds.
  float TransformNumber(const Json& value, float most, Sign sign) {
    float v = 0;
    FieldIO<float>::Read(v, value, ctx);
    // A scale of -1 fits NotZero, as its size is within 100 and it is not 0, but fails Positive.
    const bool fits =
        sign == Sign::Positive ? v > 0 && v <= most : std::abs(v) <= most && (sign == Sign::Any || v != 0);
    if (!fits) {
      char text[160];
      if (sign == Sign::Positive)
        std::snprintf(text, sizeof text, "expected a number above 0 and at most %g, found %.9g", double(most),
                      double(v));
      else
        std::snprintf(text, sizeof text, "expected a number from %g to %g%s, found %.9g", -double(most),
                      double(most), sign == Sign::NotZero ? " but 0" : "", double(v));
      ctx.Fail(text);
    }
    return v;
  }

  /// A list of numbers; `first` is the rule of the list's first number, `rest` of the others.
  void TransformNumbers(float* out, int minCount, int maxCount, const Json& value, float most, Sign first,
                        Sign rest) {
    // Two passes: ReadFloats checks the count and fills `out`, then each number is read again
    // under its own index, so that an error names the very entry, such as "scale/1".
    ReadFloats(out, minCount, maxCount, value, ctx);
    for (int i = 0; i < static_cast<int>(value.size()); ++i) {
      ctx.Push(std::to_string(i));
      TransformNumber(value[static_cast<std::size_t>(i)], most, i == 0 ? first : rest);
      ctx.Pop();
    }
  }

  void ReadTransform(Transform& t, const Json& j) {
    ctx.Push("transform");
    if (!j.is_object()) ctx.Fail("expected an object with position, rotation and scale");
    for (auto& [key, value] : j.items()) {
      ctx.Push(key);
      glm::vec3 v{0.0f};
      if (key == "position") {
        // A list may give just x and y, so `v` starts from the present position and z is not lost.
        v = t.localPosition();
        TransformNumbers(&v[0], 2, 3, value, kMostPosition, Sign::Any, Sign::Any);
        t.SetLocalPosition(v);
      } else if (key == "rotation") {
        // A single number turns about z, the usual case in a flat scene: 90 means (0, 0, 90). A
        // list must give all three angles.
        if (value.is_number())
          v.z = TransformNumber(value, kMostDegrees, Sign::Any);
        else
          TransformNumbers(&v[0], 3, 3, value, kMostDegrees, Sign::Any, Sign::Any);
        t.SetLocalEulerAngles(v);
      } else if (key == "scale") {
        // A negative x mirrors (characters face left or right); art is never turned upside down
        // and z has no depth to mirror; 0 would leave nothing to see or to touch.
        v = t.localScale();
        // A single number scales all three axes and so must be above 0; mirroring needs the list
        // form, such as [-1, 1].
        if (value.is_number())
          v = glm::vec3(TransformNumber(value, kMostScale, Sign::Positive));
        else
          TransformNumbers(&v[0], 2, 3, value, kMostScale, Sign::NotZero, Sign::Positive);
        t.SetLocalScale(v);
      } else {
        ctx.Fail("unknown transform field \"" + key + "\" (fields: position, rotation, scale)");
      }
      ctx.Pop();
    }
    ctx.Pop();
  }

  // Used for new components and for overrides. `enabled` is read here because it belongs to
  // components of every type and not to the fields a type describes.
  void ReadComponentFields(Component& c, const ComponentType& type, const Json& fields) {
    if (auto it = fields.find("enabled"); it != fields.end()) {
      ctx.Push("enabled");
      bool enabled = true;
      FieldIO<bool>::Read(enabled, *it, ctx);
      c.SetEnabled(enabled);
      ctx.Pop();
    }
    type.read(c, fields, ctx);
    // Runs after the fields are in, so it can compare them with each other; for an override it
    // sees the template's values with the changes on top. The pushed field is not popped, because
    // Fail leaves by throwing.
    if (type.check)
      if (std::optional<FieldProblem> problem = type.check(c)) {
        ctx.Push(problem->field);
        ctx.Fail(problem->message);
      }
  }

  void ReadComponents(SceneObject& object, const Json& list) {
    ctx.Push("components");
    if (!list.is_array()) ctx.Fail("expected a list of components");
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.Push(std::to_string(i));
      const Json& def = list[i];
      if (!def.is_object() || !def.contains("type") || !def["type"].is_string())
        ctx.Fail("a component is an object with a \"type\"");
      std::string typeName = def["type"].get<std::string>();
      const ComponentType* type = TypeRegistry::Find(typeName);
      if (!type) ctx.Fail("unknown component type \"" + typeName + "\"");
      std::unique_ptr<Component> c = type->create();
      ctx.SetObject(object.name);
      ReadComponentFields(*c, *type, def);
      // The place is noted now because `ctx` moves on, while the rule itself waits until the tree
      // and its references are complete. The pointer outlives the move below, which hands over
      // ownership and leaves the component where it is.
      if (type->checkPlaced) placedChecks.push_back({c.get(), ctx.file(), ctx.Where(), object.name});
      object.AttachComponent(std::move(c));
      ctx.Pop();
    }
    ctx.Pop();
  }

  void ReadChildren(SceneObject& object, const Json& list, ReadContext::PathScope& scope,
                    const std::string& path) {
    ctx.Push("children");
    if (!list.is_array()) ctx.Fail("expected a list of objects");
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.Push(std::to_string(i));
      // The child gets its parent's path as text, since it is not attached yet and could not work
      // the path out from its parents.
      std::unique_ptr<SceneObject> child = BuildObject(list[i], scope, path);
      object.AdoptChild(std::move(child));
      ctx.Pop();
    }
    ctx.Pop();
  }

  void ApplyOverrides(SceneObject& root, const Json& overrides) {
    ctx.Push("overrides");
    if (!overrides.is_object()) ctx.Fail("expected an object of \"[path:]Type\": { fields }");
    for (auto& [key, fields] : overrides.items()) {
      ctx.Push(key);
      // "Panel/Title:Text" means the component Text on the object Panel/Title below the root,
      // while "Text" alone means the root's own.
      auto colon = key.rfind(':');
      std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
      std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      SceneObject* target = &root;
      if (!path.empty()) {
        Transform* t = root.transform().Find(path);
        if (!t) ctx.Fail("the template has no object \"" + path + "\"");
        target = &t->object();
      }
      Component* found = nullptr;
      // Takes the first component of that type, so a second one of the same type on one object
      // cannot be reached by an override.
      for (const auto& c : target->components())
        if (TypeRegistry::Of(*c).name == typeName) {
          found = c.get();
          break;
        }
      if (!found) ctx.Fail("the object \"" + target->name + "\" has no component " + typeName);
      if (!fields.is_object()) ctx.Fail("expected an object of fields");
      ctx.SetObject(target->name);
      // The component is already filled from the template and `fields` holds just what changes, so
      // it is read as a partial set. Its place rule was queued when the template's components were
      // read and will see the overridden values.
      ctx.SetPartial();
      ReadComponentFields(*found, TypeRegistry::Of(*found), fields);
      ctx.Pop();
    }
    ctx.Pop();
  }

  // Builds one object with its subtree, recursing through ReadChildren and through templates. A
  // plain object starts empty; an instance is built anew from the template's JSON and then changed
  // by `def`, so instances share no objects with each other or with the template that LoadTemplate
  // caches.
  std::unique_ptr<SceneObject> BuildObject(const Json& def, ReadContext::PathScope& scope,
                                           const std::string& parentPath) {
    if (!def.is_object()) ctx.Fail(std::string("expected an object, found ") + JsonTypeName(def));
    static const std::vector<std::string> plainKeys{"name",      "tag",        "layer",   "active",
                                                    "transform", "components", "children"};
    bool instance = def.contains("template");
    // Keys are checked before anything is built, so a misspelt one is reported instead of being
    // silently ignored. "overrides" is known only beside "template".
    for (auto& [key, value] : def.items()) {
      bool known = std::find(plainKeys.begin(), plainKeys.end(), key) != plainKeys.end() ||
                   (instance && (key == "template" || key == "overrides"));
      if (!known) {
        ctx.Push(key);
        ctx.Fail("unknown object field \"" + key + "\"");
      }
    }

    std::unique_ptr<SceneObject> object;
    if (instance) {
      ctx.Push("template");
      std::string path;
      FieldIO<std::string>::Read(path, def["template"], ctx);
      auto file = content.ResolveResource(path, {".json"});
      if (!file) ctx.Fail("no template \"" + path + "\" in the resource store");
      // The list holds the templates now being expanded. If A places B and B places A, A is found
      // here on the second visit; otherwise the recursion would not end.
      if (std::find(expanding_.begin(), expanding_.end(), path) != expanding_.end())
        ctx.Fail("template \"" + path + "\" contains itself");
      const Json& templateJson = content.TemplateFile(path, *file);
      if (std::string rule = MisnamedRoot(path, templateJson); !rule.empty()) ctx.Fail(rule);
      ctx.Pop();
      // The template's own "#" references are paths inside its file.
      std::string savedFile = ctx.file();
      auto savedPath = ctx.SwapPath({});
      const ReadContext::PathScope* savedScope = ctx.scope();
      ctx.SetFile("resources/" + path + ".json");
      ReadContext::PathScope& templateScope = NewScope();
      ctx.SetScope(&templateScope);
      // Marks where this template's references begin in the queue; earlier entries belong to the
      // file around it and must wait until that file's objects exist.
      std::size_t firstRef = ctx.pending().size();
      expanding_.push_back(path);
      object = BuildObject(templateJson, templateScope, "");
      expanding_.pop_back();
      // The template's references are complete now; they are resolved before the overrides
      // run, because an override may give a list field new storage under them.
      ResolveReferences(firstRef);
      // Drops what was just resolved, so the outer pass does not write through targets that an
      // override may have replaced. With 5 references waiting and 3 from the template, entries 5
      // to 7 are resolved and the queue returns to 5.
      ctx.pending().resize(firstRef);
      ctx.SetFile(savedFile);
      ctx.SwapPath(std::move(savedPath));
      ctx.SetScope(savedScope);
    } else {
      // References and lookups find objects by their path of names: a name left out would
      // give every such object the same one.
      if (!def.contains("name")) {
        ctx.Push("name");
        ctx.Fail("required field left out");
      }
      object = std::make_unique<SceneObject>("GameObject");
    }

    // Comes after the template is built, so the instance's own name replaces the template's, and
    // the path below uses the new name.
    ReadCommon(*object, def);
    std::string path = parentPath.empty() ? object->name : parentPath + "/" + object->name;
    scope.objects.try_emplace(path, object.get());
    // Runs before the instance's extra components and children are added, so overrides reach what
    // the template brought and not what `def` adds.
    if (instance)
      if (auto it = def.find("overrides"); it != def.end()) ApplyOverrides(*object, *it);
    if (auto it = def.find("components"); it != def.end()) ReadComponents(*object, *it);
    if (auto it = def.find("children"); it != def.end()) ReadChildren(*object, *it, scope, path);
    // Enters the template's inner objects under the instance's path, which lets "#" references in
    // the surrounding file reach them. Inside the template they were registered in a scope of its
    // own.
    if (instance) RegisterTree(scope, *object, path);
    return object;
  }

  std::vector<std::unique_ptr<SceneObject>> BuildScene(const Json& scene) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!scene.is_object() || !scene.contains("objects"))
      ctx.Fail("a scene file is an object with \"objects\": [...]");
    // Refuses other keys here because a scene holds nothing else; a setting put in the wrong file
    // would otherwise go unnoticed.
    for (auto& [key, value] : scene.items())
      if (key != "objects") {
        ctx.Push(key);
        ctx.Fail("unknown scene field \"" + key + "\"");
      }
    const Json& objects = scene["objects"];
    ctx.Push("objects");
    if (!objects.is_array()) ctx.Fail("expected a list of objects");
    // The roots share one scope, so a "#" reference in one may name an object in another, even one
    // further down the list: it is looked up only after the scene is built.
    ReadContext::PathScope& scope = NewScope();
    ctx.SetScope(&scope);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      ctx.Push(std::to_string(i));
      roots.push_back(BuildObject(objects[i], scope, ""));
      ctx.Pop();
    }
    ctx.Pop();
    return roots;
  }

  /// Runs the place rules of the components built (after ResolveReferences: they may look at
  /// what refers to what); throws ContentError naming the component's file and field.
  void CheckPlaces() {
    for (const PlacedCheck& placed : placedChecks)
      if (std::optional<FieldProblem> problem =
              TypeRegistry::Of(*placed.component).checkPlaced(*placed.component))
        throw ContentError(placed.file,
                           problem->field.empty() ? placed.where : placed.where + "/" + problem->field,
                           problem->message + " (on the object \"" + placed.object + "\")");
    // Empties the list, so a second call would not test the same components again.
    placedChecks.clear();
  }

  /// Resolves the references queued from `first` on. (A "res:" template is loaded by its own
  /// builder, so the list does not grow meanwhile.)
  void ResolveReferences(std::size_t first = 0) {
    for (std::size_t i = first; i < ctx.pending().size(); ++i) {
      const ReadContext::PendingRef& ref = ctx.pending()[i];
      // Reports the place stored with the reference, since `ctx` has long moved on from where it
      // was read.
      auto fail = [&](const std::string& message) { throw ContentError(ref.file, ref.where, message); };
      SceneObject* object = nullptr;
      std::string typeName;
      if (ref.text.starts_with("#")) {
        // "#Canvas/Play:Button" loses its "#" and is looked up by "Canvas/Play" in the scope of
        // the file it was written in.
        auto [path, type] = SplitType(std::string_view(ref.text).substr(1));
        typeName = type;
        auto it = ref.scope->objects.find(path);
        if (it == ref.scope->objects.end())
          fail("dangling reference \"" + ref.text + "\": no object \"" + path + "\" in this file");
        object = it->second;
      } else {
        // Skips the four characters of "res:", so "res:UI/Popup" gives "UI/Popup" with an empty
        // type.
        auto [path, type] = SplitType(std::string_view(ref.text).substr(4));
        typeName = type;
        object = content.LoadTemplate(path);
        if (!object)
          fail("dangling reference \"" + ref.text + "\": no template \"" + path + "\" in the resource store");
        // Recorded for CheckNeeds. Templates placed as instances are not listed, as their
        // components are part of the tree itself; repeats are sorted out there.
        templatesUsed.push_back(path);
      }
      // Told apart from a component that is merely absent from the object, which `pick` reports
      // below.
      if (!typeName.empty() && !TypeRegistry::Find(typeName))
        fail("unknown component type \"" + typeName + "\" in \"" + ref.text + "\"");
      std::string error;
      // `pick` chooses the object or one of its components to suit the field. The handle is then
      // written through `target`, so the field's storage must not have moved since it was read.
      Object* picked = ref.pick(*object, typeName, error);
      if (!picked) fail("reference \"" + ref.text + "\": " + error);
      *ref.target = picked->handle();
    }
  }
};

// ---- Content

struct Content::Prepared {
  // A scene file parsed but not built: Prepare fills this and Build reads it, with the type hidden
  // behind shared_ptr<void> in between.
  std::string name;
  std::string label;
  Json json;
};

Content::Content(fs::path root)
    : root_(std::move(root)), id_(++lastContentId), settings_(std::make_unique<Json>(Json::object())) {
  // A folder without settings.json is accepted, and the settings are then an empty object.
  fs::path settingsFile = root_ / "settings.json";
  if (fs::exists(settingsFile)) {
    *settings_ = ReadJsonFile(settingsFile, "settings.json");
    WarnUnknownSettings(*settings_, "settings.json");
    ApplySettings(*settings_, "settings.json");
  }
  // Set last, after the settings have been accepted, so a constructor that throws leaves the
  // earlier Content current.
  current = this;
  if (Engine::Exists()) Engine::Current().SetSceneSource(this);
}

Content::~Content() {
  // A newer Content may have taken over in the meantime; both pointers are cleared only if they
  // still mean this one.
  if (current == this) current = nullptr;
  if (Engine::Exists() && Engine::Current().sceneSource() == this) Engine::Current().SetSceneSource(nullptr);
}

Content* Content::Current() {
  return current;
}

fs::path Content::DefaultRoot() {
  return fs::path(EMBER_SOURCE_CONTENT);
}

const Json& Content::settings() const {
  return *settings_;
}

void Content::MergeSettings(const fs::path& userSettings) {
  Json user = ReadJsonFile(userSettings);
  if (!user.is_object()) throw ContentError(userSettings.string(), "", "a settings file is a JSON object");
  WarnUnknownSettings(user, userSettings.string());
  // Replaces whole values by top-level key: a user file with "layers" replaces the full list and
  // does not add to it. The merged settings are then applied again from the start.
  for (auto& [key, value] : user.items()) (*settings_)[key] = value;
  ApplySettings(*settings_, userSettings.string());
}

std::optional<fs::path> Content::ResolveResource(std::string_view path,
                                                 std::initializer_list<std::string_view> extensions) const {
  if (!SafeRelativePath(path)) return std::nullopt;
  fs::path base = root_ / "resources";
  // Passing an error code keeps these calls from throwing, so a store without its folder simply
  // has no resources.
  std::error_code ec;
  fs::path canonicalBase = fs::canonical(base, ec);
  if (ec) return std::nullopt;
  for (std::string_view ext : extensions) {
    // The extension is appended as text, so a dot in the name survives: "v1.2" becomes
    // "v1.2.json". Extensions are tried in the order given and the first file found wins.
    fs::path candidate = base / fs::u8path(std::string(path) + std::string(ext));
    if (!fs::is_regular_file(candidate, ec)) continue;
    fs::path real = fs::canonical(candidate, ec);
    if (ec) continue;
    // A link inside the store must not lead out of it.
    auto [a, b] = std::mismatch(canonicalBase.begin(), canonicalBase.end(), real.begin(), real.end());
    // Reaching the end of the base means that each of its parts also begins the real path. Whole
    // parts are compared, so a sibling folder "resources2" does not pass for "resources".
    if (a == canonicalBase.end()) return candidate;
  }
  return std::nullopt;
}

Json Content::ReadJsonFile(const fs::path& file, const std::string& label) {
  const std::string name = label.empty() ? file.string() : label;
  // Binary mode keeps the text byte for byte, so that the parser's offsets fit the line and column
  // worked out from it.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(name, "", "cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  try {
    std::vector<std::string> duplicates;
    // A repeated key is legal for the parser and the last value wins, so it is gathered and warned
    // about rather than refused.
    Json json = ParseJsonDocument(text, &duplicates);
    for (const std::string& key : duplicates)
      Log::Warning(name + ": the key \"" + key + "\" appears twice in one object; the last one is used");
    return json;
  } catch (const JsonTooDeep& e) {
    throw ContentError(name, LineAndColumn(text, e.byte), e.what());
  } catch (const nlohmann::json::parse_error& e) {
    std::string message = e.what();
    // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line ..."
    auto pos = message.find("] ");
    // The parser counts bytes from 1 and LineAndColumn from 0; a position of 0 stays 0 instead of
    // wrapping round.
    throw ContentError(name, LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0),
                       "syntax error: " + (pos == std::string::npos ? message : message.substr(pos + 2)));
  } catch (const nlohmann::json::exception& e) {
    // The parser's other errors, such as a number too large for a double (1e400).
    std::string message = e.what();
    auto pos = message.find("] ");
    // These errors carry no byte position, so the place is left empty. This handler stands after
    // parse_error, which derives from the same class and would otherwise be caught here without
    // its line.
    throw ContentError(name, "", pos == std::string::npos ? message : message.substr(pos + 2));
  }
}

SceneObject* Content::LoadTemplate(std::string_view path) {
  return LoadTemplate(path, nullptr);
}

std::shared_ptr<Json> Content::ReadTemplateFile(std::string_view path) const {
  // Reads and parses without building objects or touching the caches. The result can be given to
  // LoadTemplate, which then need not read the file itself.
  auto file = ResolveResource(path, {".json"});
  if (!file) return nullptr;
  return std::make_shared<Json>(ReadJsonFile(*file, "resources/" + std::string(path) + ".json"));
}

SceneObject* Content::LoadTemplate(std::string_view path, std::shared_ptr<Json> parsed) {
  std::string key(path);
  if (auto it = templates_.find(key); it != templates_.end()) {
    // The cache holds a weak reference: if the object has been destroyed since, this gives null
    // and the template is built again.
    if (SceneObject* cached = it->second.get()) return cached;
  }
  auto file = ResolveResource(path, {".json"});
  if (!file) return nullptr;
  // JSON handed in is used just when none is cached for this template, and then it is moved out of
  // the caller's copy. It counts as one read, as if TemplateFile had done it.
  if (parsed && !templateFiles_[key]) {
    ++templateReads_[key];
    templateFiles_[key] = std::make_unique<Json>(std::move(*parsed));
  }
  const Json& json = TemplateFile(key, *file);
  Builder builder(*this, "resources/" + key + ".json");
  ReadContext::PathScope& scope = builder.NewScope();
  builder.ctx.SetScope(&scope);
  std::unique_ptr<SceneObject> root = builder.BuildObject(json, scope, "");
  // Comes before the object is adopted and cached, so a template with the wrong name leaves
  // nothing to undo.
  if (std::string rule = MisnamedRoot(key, json); !rule.empty())
    throw ContentError("resources/" + key + ".json", "name", rule);
  SceneObject* raw = root.get();
  // Cached before its references resolve, so that a template may refer to itself.
  Engine::Current().templateScene().Adopt(std::move(root));
  // Caching at this point also ends loops between templates: when A refers to B and B to A, B's
  // builder finds A here instead of loading it once more.
  templates_[key] = Ref<SceneObject>(raw);
  try {
    builder.ResolveReferences();
    builder.CheckPlaces();
    templateUses_[key] = std::move(builder.templatesUsed);
  } catch (...) {
    // Undoes the caching and destroys the object, so that a later load meets the same error and is
    // not given a template with unfilled references.
    templates_.erase(key);
    if (auto owned = Engine::Current().templateScene().Release(*raw)) owned.reset();
    throw;
  }
  return raw;
}

const Json& Content::TemplateFile(const std::string& key, const fs::path& file) {
  // The map holds pointers, so the returned reference stays valid while nested templates are added
  // to it, which BuildObject relies on. If reading throws, the entry stays null and the next call
  // tries again.
  std::unique_ptr<Json>& parsed = templateFiles_[key];
  if (!parsed) {
    ++templateReads_[key];
    parsed = std::make_unique<Json>(ReadJsonFile(file, "resources/" + key + ".json"));
  }
  return *parsed;
}

int Content::templateReads(std::string_view path) const {
  auto it = templateReads_.find(std::string(path));
  return it == templateReads_.end() ? 0 : it->second;
}

bool Content::Exists(const std::string& name) const {
  // Scenes lie directly in their folder, so a name with a '/' is no scene even if such a file
  // exists.
  if (!SafeRelativePath(name) || name.find('/') != std::string::npos) return false;
  return fs::is_regular_file(root_ / "scenes" / fs::u8path(name + ".json"));
}

std::shared_ptr<void> Content::Prepare(const std::string& name) const {
  // Does only the file work, reading and parsing; no object is made until Build.
  if (!Exists(name)) throw ContentError("scenes/" + name + ".json", "", "no scene named \"" + name + "\"");
  auto prepared = std::make_shared<Prepared>();
  prepared->name = name;
  prepared->label = "scenes/" + name + ".json";
  prepared->json = ReadJsonFile(root_ / "scenes" / fs::u8path(name + ".json"), prepared->label);
  return prepared;
}

void Content::Build(const std::shared_ptr<void>& prepared, Scene& scene) {
  // The cast has no check behind it: `prepared` must come from Prepare.
  auto& p = *static_cast<Prepared*>(prepared.get());
  Builder builder(*this, p.label);
  std::vector<std::unique_ptr<SceneObject>> roots = builder.BuildScene(p.json);
  builder.ResolveReferences();
  builder.CheckPlaces();
  CheckNeeds(roots, builder.templatesUsed, p.label);
  // Comes last on purpose: if something above throws, `roots` destroys the new objects and `scene`
  // is left as it was.
  for (auto& root : roots) scene.Adopt(std::move(root));
}

namespace {
std::vector<std::pair<std::string, void (*)(std::string_view)>>& ResourceChecks() {
  static std::vector<std::pair<std::string, void (*)(std::string_view)>> checks;
  return checks;
}
}

bool Content::AddResourceCheck(std::string extension, void (*check)(std::string_view path)) {
  // The result has no meaning beyond letting a static variable be initialised by this call, which
  // registers the check at program start.
  ResourceChecks().emplace_back(std::move(extension), check);
  return true;
}

namespace {
std::vector<Content::NeededFile>& NeededFileList() {
  static std::vector<Content::NeededFile> files;
  return files;
}
}

bool Content::AddKnownTag(std::string tag) {
  // Adding a tag that is already known changes nothing, so several sources may register the same
  // one.
  if (!KnownTag(tag)) KnownTags().push_back(std::move(tag));
  return true;
}

bool Content::KnownTag(std::string_view tag) {
  return std::find(KnownTags().begin(), KnownTags().end(), tag) != KnownTags().end();
}

bool Content::AddNeededFile(std::string file, std::string user,
                            std::string (*checkRoot)(const SceneObject&)) {
  // `checkRoot` may be null, which asks just that the file exists.
  NeededFileList().push_back({std::move(file), std::move(user), checkRoot});
  return true;
}

std::span<const Content::NeededFile> Content::NeededFiles() {
  // A view of the list itself: a later AddNeededFile may move the entries and leave the span
  // dangling.
  return NeededFileList();
}

void Content::CheckAll(std::span<const NeededFile> needed) {
  std::vector<fs::path> scenes, resources;
  std::error_code ec;
  // Goes first, so a file the game loads by path is reported as missing together with its user,
  // before any content is read.
  for (const NeededFile& n : needed)
    if (!SafeRelativePath(n.file) || !fs::is_regular_file(root_ / fs::u8path(n.file), ec))
      throw ContentError(n.file, "", "missing: " + n.user + " loads it by this path");
  for (fs::recursive_directory_iterator it(root_ / "resources", ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) resources.push_back(it->path());
  for (fs::directory_iterator it(root_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") scenes.push_back(it->path());
  // Sorted, so that of several faults the same one is reported on every run.
  std::sort(resources.begin(), resources.end());
  std::sort(scenes.begin(), scenes.end());

  const fs::path base = root_ / "resources";
  for (const fs::path& file : resources) {
    // Written with forward slashes on every platform, as resource paths are.
    const std::string relative = fs::relative(file, base, ec).generic_string();
    void (*check)(std::string_view) = nullptr;
    std::size_t matched = 0;
    for (const auto& [extension, reader] : ResourceChecks())
      if (relative.ends_with(extension) && extension.size() > matched) {
        check = reader;
        matched = extension.size();
      }
    if (check) {
      check(std::string_view(relative).substr(0, relative.size() - matched));
    } else if (relative.ends_with(".json")) {
      // JSON that no registered check claims is taken for a template; 5 is the length of ".json".
      // Loading it runs its checks and leaves it cached for the steps below.
      LoadTemplate(std::string_view(relative).substr(0, relative.size() - 5));
    }
  }
  for (const NeededFile& n : needed) {
    constexpr std::string_view folder = "resources/", extension = ".json";
    std::string_view path = n.file;
    if (!n.checkRoot || !path.starts_with(folder) || !path.ends_with(extension)) continue;
    // "resources/UI/Popup.json" has 23 characters; less 10 in front and 5 behind, the 8 of
    // "UI/Popup" remain.
    path = path.substr(folder.size(), path.size() - folder.size() - extension.size());
    if (const SceneObject* root = LoadTemplate(path))
      if (std::string problem = n.checkRoot(*root); !problem.empty())
        throw ContentError(n.file, "", problem + ", which " + n.user + " takes from it");
  }
  for (const fs::path& file : scenes) {
    const std::string name = file.stem().string();
    auto prepared = Prepare(name);
    auto& p = *static_cast<Prepared*>(prepared.get());
    // Repeats the steps of Build but adopts nothing: the objects are destroyed at the end of each
    // round, so scenes are checked one at a time.
    Builder builder(*this, p.label);
    std::vector<std::unique_ptr<SceneObject>> roots = builder.BuildScene(p.json);
    builder.ResolveReferences();
    builder.CheckPlaces();
    CheckNeeds(roots, builder.templatesUsed, p.label);
  }
}

void Content::BuildFromJson(const Json& json, const std::string& fileLabel, Scene& into) {
  // The same order as Build but without CheckNeeds, so the JSON may hold a part of a scene whose
  // needs are met elsewhere.
  Builder builder(*this, fileLabel);
  std::vector<std::unique_ptr<SceneObject>> roots = builder.BuildScene(json);
  builder.ResolveReferences();
  builder.CheckPlaces();
  for (auto& root : roots) into.Adopt(std::move(root));
}

void Content::CheckNeeds(const std::vector<std::unique_ptr<SceneObject>>& roots,
                         const std::vector<std::string>& templatesUsed, const std::string& file) {
  // What the scene holds on objects that will be active, so that their `instance` is set.
  std::unordered_set<std::type_index> present;
  auto collectPresent = [&](auto& self, const SceneObject& object) -> void {
    // An inactive object hides its whole subtree, even children that are active themselves.
    // Whether a component is enabled plays no part.
    if (!object.activeSelf()) return;
    for (const auto& c : object.components()) present.insert(TypeRegistry::Of(*c).type);
    for (const auto& child : object.children()) self(self, *child);
  };
  for (const auto& root : roots) collectPresent(collectPresent, *root);

  // Who needs what: every component of the scene, active or not, and of the templates it uses
  // (and those they use), since copies of them run in the scene.
  auto check = [&](auto& self, const SceneObject& object, const std::string& where) -> void {
    for (const auto& c : object.components()) {
      const ComponentType& type = TypeRegistry::Of(*c);
      for (std::type_index need : type.needs) {
        // Needs are matched by exact type against the scene's own active objects. A component
        // found only in a template used through "res:" does not count as present.
        if (present.contains(need)) continue;
        // A needed type may be unregistered; the message then falls back on the name the language
        // gives it.
        const ComponentType* needed = TypeRegistry::Find(need);
        std::string name = needed ? needed->name : need.name();
        throw ContentError(file, "",
                           "the scene has no active " + name + ", which " + type.name + " on \"" + where +
                               object.Path() + "\" needs");
      }
    }
    for (const auto& child : object.children()) self(self, *child, where);
  };
  for (const auto& root : roots) check(check, *root, "");
  std::vector<std::string> pending = templatesUsed;
  std::unordered_set<std::string> seen;
  while (!pending.empty()) {
    std::string path = std::move(pending.back());
    pending.pop_back();
    // Visits each template once, which drops repeats and ends the walk when templates refer to
    // each other in a circle.
    if (!seen.insert(path).second) continue;
    auto it = templates_.find(path);
    if (it == templates_.end() || !it->second) continue;
    check(check, *it->second, "res:");
    // Follows the templates this one refers to, as noted when it was loaded, so a need several
    // references away from the scene is found as well.
    if (auto uses = templateUses_.find(path); uses != templateUses_.end())
      pending.insert(pending.end(), uses->second.begin(), uses->second.end());
  }
}

}
