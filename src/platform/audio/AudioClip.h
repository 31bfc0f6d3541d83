#pragma once
// A synthesised sound clip, loaded from the resource store ("sound:SFX/hit") and cached by file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"

namespace ember {

/// A synthesised sound: a shared, immutable block of samples. Cheap to copy; an empty clip
/// plays nothing.
class AudioClip {
 public:
  static constexpr std::string_view kRefPrefix = "sound:";

  AudioClip() = default;
  /// The clip of resource `path` ("SFX/hit" is content/resources/SFX/hit.sfx.json) in the
  /// current content folder, synthesised on first use and cached by file. On failure returns an
  /// empty clip and sets `error` (naming the file and the JSON path). Thread-safe.
  static AudioClip FromStore(std::string_view path, std::string& error);
  /// As FromStore, but throws ContentError.
  static AudioClip Load(std::string_view path);
  /// A clip of given samples (kAudioSampleRate, mono) named `name`; not cached.
  static AudioClip FromSamples(std::string name, std::vector<std::int16_t> samples);
  /// Checks and synthesises `parameters` under `name` (throws ContentError for bad values); not cached.
  static AudioClip FromParameters(std::string name, const SoundParameters& parameters);
  /// Forgets every cached clip (clips already handed out stay valid).
  static void ClearCache();

  /// Resource path ("SFX/hit"), or the name given to FromSamples; empty for an empty clip.
  std::string path() const;
  explicit operator bool() const { return data_ != nullptr; }
  std::span<const std::int16_t> samples() const;
  /// Seconds at pitch 1.
  double length() const { return static_cast<double>(samples().size()) / kAudioSampleRate; }
  /// The same block of samples (two loads of one path are equal).
  bool operator==(const AudioClip& other) const { return data_ == other.data_; }
  /// Identity of the sample block, for caches keyed by clip; stable while any copy lives.
  const void* id() const { return data_.get(); }

  struct Data;  // opaque: the name and the samples

 private:
  explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

}
