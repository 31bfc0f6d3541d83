#pragma once
// The content folder: scenes (content/scenes/<Name>.json), the resource store of templates,
// sprites and sounds (content/resources/...), and the settings (content/settings.json).
//
// Every path given by the game or by content goes through ResolveResource, which refuses
// anything that would leave the content folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {

using Json = nlohmann::ordered_json;
class ReadContext;

class Content final : public SceneSource {
 public:
  /// Opens the content folder at `root`. The loader becomes the engine's scene source when one
  /// is running. Throws ContentError when settings.json is malformed.
  explicit Content(std::filesystem::path root);
  ~Content() override;
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  /// The content of this process (the one made last), or null.
  static Content* Current();
  /// The folder the build was made from (content/ beside the sources).
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& root() const { return root_; }
  /// content/settings.json merged with the user's settings; empty object when absent.
  const Json& settings() const;
  /// Overlays the user's settings file on the content's settings (keys replace keys).
  void MergeSettings(const std::filesystem::path& userSettings);

  /// The file of resource `path` with one of `extensions` (".json", ".png", ...), if it exists
  /// inside content/resources. Paths with "..", absolute paths and escapes through links are
  /// refused (nullopt).
  std::optional<std::filesystem::path> ResolveResource(
      std::string_view path, std::initializer_list<std::string_view> extensions) const;
  /// Reads and parses a JSON file; a syntax error names the file, line and column.
  /// `label` names the file in errors (default: its path).
  static Json ReadJsonFile(const std::filesystem::path& file, const std::string& label = "");

  /// The template object at resource `path`, loaded once and kept in the engine's template
  /// scene; null when no such template exists. Throws ContentError for bad content.
  SceneObject* LoadTemplate(std::string_view path);
  /// How often each template file has been read (the cache's effect is observable).
  int templateReads(std::string_view path) const;

  /// Reads and parses the file of template `path` without touching this content's caches, so
  /// that it may run on a worker thread (the start of an asynchronous load). Null when no such
  /// template exists; throws ContentError for a file that is not valid JSON.
  std::shared_ptr<Json> ReadTemplateFile(std::string_view path) const;
  /// Main thread: LoadTemplate, where `parsed` (from ReadTemplateFile, may be null) stands for
  /// the file's reading when the file has not been read yet. Counts as one read of the file.
  SceneObject* LoadTemplate(std::string_view path, std::shared_ptr<Json> parsed);
  /// Distinguishes this content folder from every other opened in the process (caches kept
  /// outside the content, such as the game's resource cache, are tied to one).
  std::uint64_t id() const { return id_; }

  // SceneSource
  bool Exists(const std::string& name) const override;
  std::shared_ptr<void> Prepare(const std::string& name) const override;
  void Build(const std::shared_ptr<void>& prepared, Scene& scene) override;

  /// A file that code loads by its path rather than through a content reference (the first
  /// screen, a window's template, a piece of music): `file` is relative to the content folder
  /// ("scenes/Title.json", "resources/UI/设置.json"), `user` says who loads it.
  struct NeededFile {
    std::string file, user;
    /// For a template: what the code takes from its root object, "" when it is there, else
    /// what is missing.
    std::string (*checkRoot)(const SceneObject& root) = nullptr;
  };
  /// Registers a file the game's code loads by path (at namespace scope, beside that code), so
  /// that the start-up check finds it missing before play rather than the player finding a
  /// screen that does not open. Returns true.
  static bool AddNeededFile(std::string file, std::string user,
                            std::string (*checkRoot)(const SceneObject& root) = nullptr);
  /// A template the code loads by path and takes component T from the root of (a window, a
  /// panel, a window's button): the start-up check refuses one whose root has no T, which would
  /// otherwise leave a window without its buttons or a panel that does not open. Returns true.
  template <class T>
  static bool AddNeededTemplate(std::string file, std::string user) {
    return AddNeededFile(std::move(file), std::move(user), RootHas<T>());
  }
  /// A NeededFile's checkRoot for a root that must have component T.
  template <class T>
  static auto RootHas() -> std::string (*)(const SceneObject&) {
    return [](const SceneObject& root) -> std::string {
      if (root.GetComponent<T>()) return {};
      const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(T)));
      return "its root object has no " + (type ? type->name : std::string("component of the kind asked for"));
    };
  }
  /// Every file registered with AddNeededFile.
  static std::span<const NeededFile> NeededFiles();

  /// Registers a tag that the game's code compares objects with (CompareTag), beside that code.
  /// A tag in content is one of these or "Untagged": another is a typing slip that would leave
  /// the object unseen by every comparison. Returns true.
  static bool AddKnownTag(std::string tag);
  /// Whether content may give an object `tag`.
  static bool KnownTag(std::string_view tag);

  /// Reads every scene and every resource of the folder and throws ContentError for the first
  /// fault, so that bad content stops the program at its start rather than when the player
  /// reaches it (a run would be lost); each of `needed` missing is a fault too. Nothing is kept
  /// but the templates, which are cached as their first use would cache them.
  void CheckAll(std::span<const NeededFile> needed = {});
  /// How resources of a kind that another module reads (sounds, music, sprites) are checked:
  /// `check` reads the resource at `path` (no extension) and throws ContentError when it is bad.
  /// The longest matching extension decides; ".json" files without a reader are templates.
  static bool AddResourceCheck(std::string extension, void (*check)(std::string_view path));

  /// Builds the objects of one scene-format JSON value (tests build small scenes this way).
  void BuildFromJson(const Json& scene, const std::string& fileLabel, Scene& into);

 private:
  struct Prepared;
  struct Builder;

  /// The parsed JSON of template `key` (found at `file`), read once and kept: the same
  /// template is used by many objects of a scene.
  const Json& TemplateFile(const std::string& key, const std::filesystem::path& file);
  /// Throws ContentError naming `file` when a component of the scene `roots`, or of a template
  /// they use, needs a singleton that no active object of the scene carries.
  void CheckNeeds(const std::vector<std::unique_ptr<SceneObject>>& roots,
                  const std::vector<std::string>& templatesUsed, const std::string& file);

  std::filesystem::path root_;
  std::uint64_t id_;
  std::unique_ptr<Json> settings_;
  std::unordered_map<std::string, Ref<SceneObject>> templates_;
  std::unordered_map<std::string, int> templateReads_;
  std::unordered_map<std::string, std::unique_ptr<Json>> templateFiles_;
  std::unordered_map<std::string, std::vector<std::string>> templateUses_;  // "res:" paths each uses
};

}
