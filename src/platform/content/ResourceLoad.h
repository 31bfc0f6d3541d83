#pragma once
// Asynchronous loads from the resource store. The worker only reads and parses the file into
// a private result; the content's template caches are not locked, so they are filled on the
// main thread when the result is taken (the split of SceneSource::Prepare and Build).
//
//   ResourceLoad load = ResourceLoad::Start("UI/Panel", ResourceLoad::Kind::Template);
//   co_await load;                              // later frames, main thread
//   SceneObject* panelTemplate = load.TakeTemplate();

#include <future>
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"

namespace ember {

class Content;

class ResourceLoad {
 public:
  enum class Kind { Template, Sprite };

  /// Starts reading resource `path` of Content::Current() on a worker thread. Main thread. With
  /// no content open the load is done at once and finds nothing.
  static ResourceLoad Start(std::string path, Kind kind);

  ResourceLoad(ResourceLoad&&) noexcept = default;
  ResourceLoad& operator=(ResourceLoad&&) noexcept = default;
  /// Waits for the worker if it still runs (the worker reads nothing of the caller's).
  ~ResourceLoad();

  const std::string& path() const { return path_; }
  Kind kind() const { return kind_; }
  /// True once the worker has finished, whatever it found.
  bool isDone() const;

  /// Main thread, once done, for a Template load: the template object (kept by the content in
  /// the engine's template scene, shared by every caller) or null when the store has none at
  /// the path. Throws ContentError for bad content, as Content::LoadTemplate does. Call once.
  SceneObject* TakeTemplate();
  /// Main thread, once done, for a Sprite load: the sprite, or a null sprite when the store
  /// has none at the path. A file that cannot be read as a sprite is logged as an error and
  /// gives a null sprite. Call once.
  Sprite TakeSprite();

 private:
  struct Result;
  ResourceLoad(std::string path, Kind kind, std::shared_future<std::shared_ptr<Result>> result);

  std::string path_;
  Kind kind_;
  std::uint64_t contentId_ = 0;
  std::shared_future<std::shared_ptr<Result>> result_;
  friend WaitUntil operator co_await(const ResourceLoad& load);
};

/// `co_await load` waits (across frames) until its worker has finished; when it has already
/// finished, the routine goes on at once, in the same frame. With a fixed frame time (headless
/// runs and tests) the first check waits for the worker, so a run is the same on every machine.
WaitUntil operator co_await(const ResourceLoad& load);

/// The sprite at store `path` of Content::Current(), read through the shared sprite files; a null
/// sprite when the store has none there (no message), or, logged as an error, when the file
/// cannot be read as a sprite. Main thread.
Sprite LoadStoreSprite(std::string_view path);

}
