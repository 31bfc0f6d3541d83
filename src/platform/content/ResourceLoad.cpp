#include "platform/content/ResourceLoad.h"

#include <chrono>
#include <exception>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ember {
namespace {

// The sprite, or null: with `error` empty when the store has none, or naming what is wrong
// with the file. Touches only the sprite files' own locked cache, so any thread may call it.
Sprite ReadStoreSprite(const Content& content, std::string_view path, std::string& error) {
  error.clear();
  std::string_view filePath = path.substr(0, path.rfind(':'));
  if (!content.ResolveResource(filePath, {".pix", ".png"})) return {};
  return Sprite::FromStore(path, error);
}

}

struct ResourceLoad::Result {
  std::shared_ptr<Json> templateFile;  // Template: the parsed file, null when missing
  Sprite sprite;                       // Sprite: null when missing or unreadable
  std::string spriteError;             // Sprite: why the file could not be read
  std::exception_ptr error;            // Template: the reading's ContentError
};

ResourceLoad::ResourceLoad(std::string path, Kind kind, std::shared_future<std::shared_ptr<Result>> result)
    : path_(std::move(path)), kind_(kind), result_(std::move(result)) {}

ResourceLoad::~ResourceLoad() {
  if (result_.valid()) result_.wait();
}

ResourceLoad ResourceLoad::Start(std::string path, Kind kind) {
  const Content* content = Content::Current();
  if (!content) {
    std::promise<std::shared_ptr<Result>> none;
    none.set_value(std::make_shared<Result>());
    return ResourceLoad(std::move(path), kind, none.get_future().share());
  }
  auto work = [content, path, kind] {
    auto result = std::make_shared<Result>();
    if (kind == Kind::Sprite) {
      result->sprite = ReadStoreSprite(*content, path, result->spriteError);
    } else {
      try {
        result->templateFile = content->ReadTemplateFile(path);
      } catch (...) {
        result->error = std::current_exception();
      }
    }
    return result;
  };
  ResourceLoad load(path, kind, std::async(std::launch::async, std::move(work)).share());
  load.contentId_ = content->id();
  return load;
}

bool ResourceLoad::isDone() const {
  return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

SceneObject* ResourceLoad::TakeTemplate() {
  const std::shared_ptr<Result>& result = result_.get();
  if (result->error) std::rethrow_exception(result->error);
  Content* content = Content::Current();
  // A load that outlived its content folder (a test's world torn down) finds nothing.
  if (!content || content->id() != contentId_ || !result->templateFile) return nullptr;
  return content->LoadTemplate(path_, std::move(result->templateFile));
}

Sprite ResourceLoad::TakeSprite() {
  Content* content = Content::Current();
  if (!content || content->id() != contentId_) return {};
  const std::shared_ptr<Result>& result = result_.get();
  if (!result->spriteError.empty()) Log::Error(result->spriteError);
  return result->sprite;
}

WaitUntil operator co_await(const ResourceLoad& load) {
  std::shared_future<std::shared_ptr<ResourceLoad::Result>> result = load.result_;
  // With a fixed frame time a run must not depend on how fast the worker was: the first check
  // waits for it, so the load completes in the same frame on every machine.
  bool wait = Engine::Exists() && Engine::Current().deterministic();
  return WaitUntil{[result, wait] {
    if (wait) result.wait();
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }};
}

Sprite LoadStoreSprite(std::string_view path) {
  const Content* content = Content::Current();
  if (!content) return {};
  std::string error;
  Sprite sprite = ReadStoreSprite(*content, path, error);
  if (!error.empty()) Log::Error(error);
  return sprite;
}

}
