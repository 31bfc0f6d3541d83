/*
 * Turns a written score into one block of samples that loops without a seam. ReadScore fills a
 * Score from JSON and has CheckScore validate it; RenderScore then parses the patterns again,
 * synthesises their notes and mixes them. MusicLoad runs reading and rendering on another thread
 * and shares the outcome, a clip or an exception, through a cache keyed by file. RenderScore
 * reports no errors and skips a track it cannot parse, so a score should pass CheckScore first.
 */
#include "platform/audio/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

namespace ember {
namespace {

constexpr double kMaxPieceSeconds = 180.0;
constexpr double kMaxNoteSeconds = 10.0;  // the synthesiser's longest sound

/// One note of a pattern, parsed.
struct Note {
  int step = 0;   // start, in steps from the pattern's start
  int steps = 1;  // length
  float volume = 1.0f;
  std::vector<float> frequencies;  // empty for a rest
};

/// Frequency of a pitch name ("C4", "F#3", "Bb2"; A4 = 440 Hz), or none.
std::optional<float> PitchFrequency(std::string_view name) {
  // Semitones above C, indexed from the letter A. A and B come out as 9 and 11 because an octave
  // starts at C.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t at = 1;
  // The accidental may cross the octave: "Cb4" gives semitone -1 and so MIDI 59, the same as "B3".
  if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
  // Exactly one octave digit must remain. The length test comes first, so "C#" is refused before
  // name[at] would read past its end.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
  // "A4" gives 12 * 5 + 9 = 69 and so 440 Hz; "C4" gives 60, about 261.6 Hz.
  const int midi = 12 * (name[at] - '0' + 1) + semitone;
  return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

/// Parses "C4+G4:2@0.5" (or "r:4"); on failure returns none and sets `error`.
std::optional<Note> ParseNote(std::string_view text, std::string& error) {
  Note note;
  std::string_view pitches = text;
  auto fail = [&](const std::string& why) {
    error = "\"" + std::string(text) + "\" " + why;
    return std::nullopt;
  };
  if (auto at = pitches.find('@'); at != std::string_view::npos) {
    // Copied because strtod needs a terminated string, which a slice of a view is not. An empty
    // value is tested apart, since there the end pointer also rests on the terminator.
    const std::string value(pitches.substr(at + 1));
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // A note at volume 0 is a rest written wrong: it would be silent.
    if (value.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 1.0)
      return fail(
          "has a volume after @ that is not a number above 0, at most 1 (a silent note is a rest, \"r\")");
    note.volume = static_cast<float>(v);
    pitches = pitches.substr(0, at);
  }
  if (auto colon = pitches.find(':'); colon != std::string_view::npos) {
    const std::string value(pitches.substr(colon + 1));
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || v < 1 || v > 4096)
      return fail("has a length after : that is not a whole number of steps from 1 to 4096");
    note.steps = static_cast<int>(v);
    pitches = pitches.substr(0, colon);
  }
  // Only a lone "r" is a rest, returned with no frequencies but with its length. In "r+C4" the "r"
  // goes to PitchFrequency and is refused.
  if (pitches == "r") return note;
  while (true) {
    const auto plus = pitches.find('+');
    // Without a plus the position is npos and the whole remainder is taken. A trailing plus, as in
    // "C4+", leaves an empty name, which is refused.
    const std::string_view name = pitches.substr(0, plus);
    auto frequency = PitchFrequency(name);
    if (!frequency)
      return fail(
          "is not a note: write pitches such as C4, F#3 or Bb2 joined by +, or r for a rest, "
          "then :steps and @volume");
    note.frequencies.push_back(*frequency);
    if (plus == std::string_view::npos) break;
    pitches = pitches.substr(plus + 1);
  }
  return note;
}

// Returns an empty string for a value within the bounds, both included. Otherwise the text has the
// form "path: message", which ReadScore splits again.
std::string Outside(const std::string& where, double value, double min, double max) {
  if (std::isfinite(value) && value >= min && value <= max) return {};
  char text[200];
  std::snprintf(text, sizeof text, "%s: %g is outside %g ... %g", where.c_str(), value, min, max);
  return text;
}

// At 120 bpm with 4 steps per beat a step lasts 60 / 120 / 4 = 0.125 s. Both divisors must be
// nonzero, which CheckScore establishes before calling this.
double StepSeconds(const Score& s) {
  return 60.0 / s.bpm / s.stepsPerBeat;
}

long long TotalSteps(const Score& s) {
  return static_cast<long long>(s.bars) * s.beatsPerBar * s.stepsPerBeat;
}

/// The synthesiser's parameters of one pitch of a note.
SoundParameters NoteSound(const Score& s, const ScoreTrack& track, const Note& note, float frequency) {
  SoundParameters p = track.instrument;
  p.frequency = frequency;
  // The attack counts as part of the written length and the decay comes on top. Two steps of 0.125
  // s with an attack of 0.05 s give a sustain of 0.2 s; an attack longer than the note leaves no
  // sustain.
  p.sustain = static_cast<float>(std::max(0.0, note.steps * StepSeconds(s) - p.attack));
  p.volume *= note.volume;
  return p;
}

/// The track's pattern, or an error naming the note.
std::vector<Note> ParsePattern(const ScoreTrack& track, const std::string& where, std::string& error) {
  std::vector<Note> pattern;
  int step = 0;
  for (std::size_t i = 0; i < track.notes.size(); ++i) {
    std::string why;
    auto note = ParseNote(track.notes[i], why);
    if (!note) {
      error = where + "/notes/" + std::to_string(i) + ": " + why;
      return {};
    }
    // Starts are a running sum, rests included: lengths 2, 1, 1 start at steps 0, 2 and 3.
    note->step = step;
    step += note->steps;
    pattern.push_back(std::move(*note));
  }
  return pattern;
}

int PatternSteps(const std::vector<Note>& pattern) {
  return pattern.empty() ? 0 : pattern.back().step + pattern.back().steps;
}

}

std::size_t Score::length() const {
  return static_cast<std::size_t>(std::llround(TotalSteps(*this) * StepSeconds(*this) * kAudioSampleRate));
}

std::string CheckScore(const Score& s) {
  if (auto e = Outside("/bpm", s.bpm, 30, 300); !e.empty()) return e;
  if (auto e = Outside("/bars", s.bars, 1, 64); !e.empty()) return e;
  if (auto e = Outside("/beatsPerBar", s.beatsPerBar, 1, 16); !e.empty()) return e;
  if (auto e = Outside("/stepsPerBeat", s.stepsPerBeat, 1, 16); !e.empty()) return e;
  // Each field may be in range and the piece still too long: 64 bars of 4 beats at 60 bpm last 256
  // s.
  const double seconds = TotalSteps(s) * StepSeconds(s);
  if (seconds > kMaxPieceSeconds) {
    char text[160];
    std::snprintf(text, sizeof text, "/bars: the piece lasts %g s; a piece lasts at most %g s", seconds,
                  kMaxPieceSeconds);
    return text;
  }
  if (s.tracks.empty()) return "/tracks: a score has at least one track";
  for (std::size_t t = 0; t < s.tracks.size(); ++t) {
    const ScoreTrack& track = s.tracks[t];
    const std::string where = "/tracks/" + std::to_string(t);
    // The instrument alone, with a note's pitch and length in place of its own.
    SoundParameters probe = track.instrument;
    probe.frequency = 440.0f;
    probe.sustain = 0.1f;
    if (std::string e = CheckSoundParameters(probe); !e.empty()) return where + "/instrument" + e;
    if (track.notes.empty()) return where + "/notes: a track has at least one note or rest";
    std::string error;
    const std::vector<Note> pattern = ParsePattern(track, where, error);
    if (!error.empty()) return error;
    const int steps = PatternSteps(pattern);
    // The pattern must fill the piece a whole number of times: 64 steps accept a 16-step pattern
    // four times over but refuse one of 12. The divisor is at least 1, because the track has a
    // note and each note lasts at least a step.
    if (TotalSteps(s) % steps != 0)
      return where + "/notes: the notes last " + std::to_string(steps) + " steps, which do not divide the " +
             std::to_string(TotalSteps(s)) + " steps of the piece (bars x beatsPerBar x stepsPerBeat)";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const std::string at = where + "/notes/" + std::to_string(i);
      // A name can parse and still be out of range: "C0" is about 16.35 Hz and is refused here.
      for (float f : pattern[i].frequencies)
        if (auto e = Outside(at, f, 20, 20000); !e.empty())
          return at + ": \"" + track.notes[i] + "\" is " + std::to_string(std::lround(f)) +
                 " Hz; the synthesiser plays 20 ... 20000 Hz";
      // Any pitch would do here, as only the attack, sustain and decay are used.
      const SoundParameters p = NoteSound(s, track, pattern[i], 440.0f);
      const double length = double(p.attack) + p.sustain + p.decay;
      if (!pattern[i].frequencies.empty() && length > kMaxNoteSeconds) {
        char text[160];
        std::snprintf(text, sizeof text, ": the note sounds %g s with its decay; a note sounds at most %g s",
                      length, kMaxNoteSeconds);
        return at + text;
      }
    }
  }
  return {};
}

std::vector<std::int16_t> RenderScore(const Score& s) {
  const std::size_t total = s.length();
  std::vector<float> mix(total, 0.0f);
  // Kept as a double and multiplied by the step number for each note, so rounding errors do not
  // add up over the piece.
  const double stepSamples = StepSeconds(s) * kAudioSampleRate;
  for (const ScoreTrack& track : s.tracks) {
    std::string error;
    const std::vector<Note> pattern = ParsePattern(track, "", error);
    const int patternSteps = PatternSteps(pattern);
    if (!error.empty() || patternSteps == 0 || total == 0) continue;
    // Patterns repeat: each distinct sound is synthesised once.
    std::map<std::tuple<float, int, float>, std::vector<std::int16_t>> sounds;
    for (long long start = 0; start < TotalSteps(s); start += patternSteps)
      for (const Note& note : pattern)
        for (float frequency : note.frequencies) {
          // The key holds everything NoteSound takes from a note, and the map lives for one track
          // because instruments differ. If NoteSound comes to depend on another field of the note,
          // the key must include it, or different notes would share a sound.
          auto& samples = sounds[{frequency, note.steps, note.volume}];
          if (samples.empty()) samples = Synthesise(NoteSound(s, track, note, frequency));
          // Wrapped so that the first write is inside the mix even if rounding lands on its end.
          auto at = static_cast<std::size_t>(std::llround((start + note.step) * stepSamples)) % total;
          for (std::int16_t v : samples) {
            // Summed as floats, so overlapping notes may pass the 16-bit range until the final
            // clamp.
            mix[at] += v;
            if (++at == total) at = 0;  // the tail rings on at the loop's start
          }
        }
  }
  std::vector<std::int16_t> out(total);
  // Loud sums are cut off, not scaled down: 40000 becomes 32767, and quieter passages keep their
  // level.
  for (std::size_t i = 0; i < total; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -32767.0f, 32767.0f)));
  return out;
}

Score ReadScore(const Json& json, const std::string& label) {
  // `frequency` and `sustain` belong to the notes: an instrument that sets them is a mistake.
  if (json.is_object() && json.contains("tracks") && json["tracks"].is_array())
    for (std::size_t t = 0; t < json["tracks"].size(); ++t) {
      // The raw JSON is examined because a filled Score no longer shows whether a value was
      // written or is a default.
      const Json& track = json["tracks"][t];
      if (!track.is_object() || !track.contains("instrument") || !track["instrument"].is_object()) continue;
      for (const char* key : {"frequency", "sustain"})
        if (track["instrument"].contains(key))
          throw ContentError(label, "/tracks/" + std::to_string(t) + "/instrument/" + key,
                             "each note gives its own pitch and length; the instrument cannot");
    }
  Score score;
  ReadContext context(label);
  ReadRecord(score, json, context);
  if (std::string problem = CheckScore(score); !problem.empty()) {
    // The first ": " ends the path: "/bpm: 20 is outside 30 ... 300" yields "/bpm" and the rest as
    // the message.
    const auto colon = problem.find(": ");
    throw ContentError(label, problem.substr(0, colon), problem.substr(colon + 2));
  }
  return score;
}

namespace {
// The content check at start reads and checks every piece; rendering is left to its load.
const bool piecesChecked = Content::AddResourceCheck(".score.json", [](std::string_view path) {
  const std::string label = "resources/" + std::string(path) + ".score.json";
  const Content* content = Content::Current();
  if (!content) return;
  if (auto file = content->ResolveResource(path, {".score.json"}))
    ReadScore(Content::ReadJsonFile(*file, label), label);
});
const bool pieceDefaults = AddFileDefaults(".score.json", [] {
  Score score;
  return FieldDefaultsOf(score);
});
}

// What one load produced: `error` is set when it failed, otherwise `clip` holds the music. It is
// shared as const between every MusicLoad of the same file.
struct MusicLoad::Result {
  AudioClip clip;
  std::exception_ptr error;
};

namespace {

struct MusicCache {
  std::mutex mutex;
  // Keyed by the resolved file, so two content folders never share a piece of the same path.
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<const MusicLoad::Result>>> byFile;
};

MusicCache& Cache() {
  static MusicCache cache;
  return cache;
}

// Makes a future that is ready at once, so an early failure reaches the caller through Take like a
// later one. It is not put in the cache, so the next Start tries again.
std::shared_future<std::shared_ptr<const MusicLoad::Result>> Failed(const std::string& label,
                                                                    const std::string& why) {
  std::promise<std::shared_ptr<const MusicLoad::Result>> failed;
  auto result = std::make_shared<MusicLoad::Result>();
  result->error = std::make_exception_ptr(ContentError(label, "", why));
  failed.set_value(std::move(result));
  return failed.get_future().share();
}

}

MusicLoad MusicLoad::Start(std::string path) {
  MusicLoad load;
  load.path_ = path;
  const std::string label = "resources/" + path + ".score.json";
  const Content* content = Content::Current();
  if (!content) {
    load.result_ = Failed(label, "no content folder is open to load the music");
    return load;
  }
  auto file = content->ResolveResource(path, {".score.json"});
  if (!file) {
    load.result_ = Failed(label, "no such piece of music in the resource store");
    return load;
  }
  MusicCache& cache = Cache();
  // Held while the entry is looked up and the work launched, so two calls for one file share a
  // single render. The render itself runs without the lock.
  std::lock_guard lock(cache.mutex);
  // A new key gets a future without state, and valid() tells it from one already started. Failed
  // work stays cached too, so later loads of that file get the same error until ClearCache.
  auto& entry = cache.byFile[file->string()];
  if (!entry.valid()) {
    // Captures copies, because the work goes on after Start has returned and its locals are gone.
    auto work = [path, label, file = *file]() -> std::shared_ptr<const Result> {
      auto result = std::make_shared<Result>();
      try {
        const Score score = ReadScore(Content::ReadJsonFile(file, label), label);
        result->clip = AudioClip::FromSamples(path, RenderScore(score));
      } catch (...) {
        // Kept in the result, so that the future always delivers a value and Take decides when to
        // throw.
        result->error = std::current_exception();
      }
      return result;
    };
    entry = std::async(std::launch::async, std::move(work)).share();
  }
  load.result_ = entry;
  return load;
}

bool MusicLoad::isDone() const {
  // The zero timeout makes this a poll that does not block. valid() is tested first because
  // waiting on a future without state is undefined; a default-made load is therefore never done.
  return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void MusicLoad::Wait() const {
  if (result_.valid()) result_.wait();
}

AudioClip MusicLoad::Take() const {
  if (!result_.valid()) return {};
  // Blocks until the work has finished. A shared future keeps its value, so Take may be called
  // again and gives the same clip or throws the same error.
  const std::shared_ptr<const Result>& result = result_.get();
  if (result->error) std::rethrow_exception(result->error);
  return result->clip;
}

void MusicLoad::ClearCache() {
  MusicCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // Waits for renders in progress while holding the mutex, so a concurrent Start blocks until the
  // cache is empty. The render work must therefore never take this mutex, or the wait would
  // deadlock. Existing MusicLoads keep their results through their own futures.
  for (auto& [file, future] : cache.byFile) future.wait();
  cache.byFile.clear();
}

}
