#pragma once
// Loading from the resource store by path ("UI/Canvas上中下"): synchronous, cached, and
// asynchronous. A kind T is ember::SceneObject (a whole template object), a component type (the
// component on a template's root object) or ember::Sprite.
//
// Only a whole template object is copied on load (into the active scene); a component or a
// sprite is returned as the store holds it. What the cache returns is always the store's own
// template, shared by every caller: copy it to have an object of your own.

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/content/Content.h"
#include "platform/content/ResourceLoad.h"
#include "platform/core/Log.h"
#include "ui/monoController.h"
#include "ui/singleton.h"

/// What a load of kind T gives: a sprite handle (null when missing) or a pointer (null when
/// missing). A pointer is valid in the frame it is given in; keep a Ref<T> across frames.
template <class T>
using Loaded = std::conditional_t<std::is_same_v<T, ember::Sprite>, ember::Sprite, T*>;

class resourceController : public singleton<resourceController> {
 public:
  /// The asset of kind T at `名称`, loaded synchronously without the cache: a copy of a
  /// template object (made in the active scene, new on every call), or the sprite or component
  /// itself. Nothing when the store has no such asset. Throws ContentError for bad content.
  template <class T>
  Loaded<T> Load(const std::string& 名称) {
    if constexpr (std::is_same_v<T, ember::Sprite>) {
      return ember::LoadStoreSprite(名称);
    } else {
      ember::Content* content = ember::Content::Current();
      return Deliver<T>(content ? content->LoadTemplate(名称) : nullptr);
    }
  }

  /// The asset of kind T at `path`, never a copy, read from the store the first time only. A
  /// path already cached as another kind (a sprite asked for as a template) yields nothing and
  /// the entry stays; a path with no asset is not cached, so the next call tries again.
  template <class T>
  Loaded<T> LoadResourcesCache(const std::string& path) {
    TieToContent();
    if (auto it = resourcesCache.find(path); it != resourcesCache.end()) {
      if constexpr (std::is_same_v<T, ember::Sprite>) {
        return it->second.sprite;
      } else {
        if (it->second.sprite) return nullptr;
        if (ember::Object* object = it->second.object.get()) return dynamic_cast<T*>(object);
        resourcesCache.erase(it);  // the template is gone with its engine: read it again
      }
    }
    Loaded<T> loaded{};
    if constexpr (std::is_same_v<T, ember::Sprite>) {
      loaded = ember::LoadStoreSprite(path);
      if (loaded) resourcesCache[path].sprite = loaded;
    } else {
      ember::Content* content = ember::Content::Current();
      loaded = Pick<T>(content ? content->LoadTemplate(path) : nullptr);
      if (loaded) resourcesCache[path].object = ember::Ref<ember::Object>(loaded);
    }
    return loaded;
  }

  /// Starts, on the sequence runner, a load of the asset of kind T at `名称`: the file is read
  /// and parsed on a worker thread; in a later frame, on the main thread, the template is made
  /// and `事件` is called with what Load would give (a copy of a template object, the sprite or
  /// component itself), or with nothing when the store has no such asset or its content is bad
  /// (logged as an error). Returns at once; `事件` is called exactly once.
  template <class T>
  void LoadAsync(const std::string& 名称, std::function<void(Loaded<T>)> 事件) {
    monoController::instance().开启携程(LoadAsyncCo<T>(名称, std::move(事件)));
  }

 private:
  friend class singleton<resourceController>;
  resourceController() = default;

  struct Asset {
    ember::Ref<ember::Object> object;  // a template object or a template's component
    ember::Sprite sprite;
  };

  /// Empties the cache when another content folder has been opened since it was filled.
  void TieToContent();

  /// The part of template `found` that a T names: the object itself or its root's component.
  template <class T>
  static T* Pick(ember::SceneObject* found) {
    if (!found) return nullptr;
    if constexpr (std::is_same_v<T, ember::SceneObject>)
      return found;
    else
      return found->GetComponent<T>();
  }
  /// What Load gives for template `found`: a copy of a whole object, else the component.
  template <class T>
  static T* Deliver(ember::SceneObject* found) {
    if constexpr (std::is_same_v<T, ember::SceneObject>)
      return found ? &ember::Instantiate(*found) : nullptr;
    else
      return Pick<T>(found);
  }

  template <class T>
  static ember::Routine LoadAsyncCo(std::string 名称, std::function<void(Loaded<T>)> 事件) {
    constexpr bool sprite = std::is_same_v<T, ember::Sprite>;
    ember::ResourceLoad load = ember::ResourceLoad::Start(
        名称, sprite ? ember::ResourceLoad::Kind::Sprite : ember::ResourceLoad::Kind::Template);
    co_await load;
    Loaded<T> result{};
    if constexpr (sprite) {
      result = load.TakeSprite();
    } else {
      try {
        result = Deliver<T>(load.TakeTemplate());
      } catch (const std::exception& e) {
        ember::Log::Error(e.what());
      }
    }
    事件(result);
  }

  std::unordered_map<std::string, Asset> resourcesCache;
  std::uint64_t contentId_ = 0;
};
