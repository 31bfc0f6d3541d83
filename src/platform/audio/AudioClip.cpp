#include "platform/audio/AudioClip.h"

#include <mutex>
#include <unordered_map>

#include "platform/audio/Synth.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

namespace ember {

struct AudioClip::Data {
  std::string path;
  std::vector<std::int16_t> samples;
};

namespace {

struct ClipCache {
  std::mutex mutex;
  // Keyed by the resolved file, so two content folders never share a clip of the same path.
  std::unordered_map<std::string, std::shared_ptr<const AudioClip::Data>> byFile;
};

ClipCache& Cache() {
  static ClipCache cache;
  return cache;
}

/// Splits "/json/path: message" from CheckSoundParameters into a ContentError.
[[noreturn]] void FailChecked(const std::string& label, const std::string& problem) {
  auto colon = problem.find(": ");
  throw ContentError(label, problem.substr(0, colon), problem.substr(colon + 2));
}

// A sound effect names its wave and its pitch: without them it would be a plain 440 Hz square,
// never the sound meant. (A score's instruments take their pitch from the notes.)
constexpr const char* kRequiredKeys[] = {"wave", "frequency"};

SoundParameters ReadParameters(const Json& json, const std::string& label) {
  SoundParameters parameters;
  ReadContext context(label);
  ReadRecord(parameters, json, context);
  if (std::string problem = CheckSoundParameters(parameters); !problem.empty()) FailChecked(label, problem);
  for (const char* key : kRequiredKeys)
    if (!json.contains(key)) throw ContentError(label, std::string("/") + key, "required field left out");
  return parameters;
}

}

namespace {
// The content check at start reads (and synthesises, as the first use would) every sound.
const bool soundsChecked =
    Content::AddResourceCheck(".sfx.json", [](std::string_view path) { AudioClip::Load(path); });
const bool soundDefaults = AddFileDefaults(".sfx.json", [] {
  SoundParameters parameters;
  Json fields = FieldDefaultsOf(parameters);
  for (const char* key : kRequiredKeys) fields[key] = Json{{"required", true}};
  return fields;
});
}

AudioClip AudioClip::Load(std::string_view path) {
  const std::string name(path);
  const std::string label = "resources/" + name + ".sfx.json";
  Content* content = Content::Current();
  if (!content) throw ContentError(label, "", "no content folder is open to load the sound");
  auto file = content->ResolveResource(path, {".sfx.json"});
  if (!file) throw ContentError(label, "", "no such sound in the resource store");
  ClipCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto it = cache.byFile.find(file->string());
  if (it == cache.byFile.end()) {
    SoundParameters parameters = ReadParameters(Content::ReadJsonFile(*file, label), label);
    auto data = std::make_shared<const Data>(Data{name, Synthesise(parameters)});
    it = cache.byFile.emplace(file->string(), std::move(data)).first;
  }
  return AudioClip(it->second);
}

AudioClip AudioClip::FromStore(std::string_view path, std::string& error) {
  try {
    return Load(path);
  } catch (const ContentError& e) {
    error = e.what();
    return {};
  }
}

AudioClip AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples) {
  return AudioClip(std::make_shared<const Data>(Data{std::move(name), std::move(samples)}));
}

AudioClip AudioClip::FromParameters(std::string name, const SoundParameters& parameters) {
  if (std::string problem = CheckSoundParameters(parameters); !problem.empty()) FailChecked(name, problem);
  return FromSamples(std::move(name), Synthesise(parameters));
}

void AudioClip::ClearCache() {
  ClipCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.byFile.clear();
}

std::string AudioClip::path() const {
  return data_ ? data_->path : std::string();
}

std::span<const std::int16_t> AudioClip::samples() const {
  if (!data_) return {};
  return data_->samples;
}

}
