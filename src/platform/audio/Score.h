#pragma once
// Music. A piece is a small score `content/resources/<path>.score.json` that the synthesiser
// plays note by note into one looping mono clip (16-bit, 44 100 Hz):
//
//   {
//     "about": "arena: driving bass and arpeggio",   free text
//     "bpm": 140,             beats per minute, 30 ... 300
//     "bars": 8,              length of the loop, 1 ... 64 bars
//     "beatsPerBar": 4,       1 ... 16
//     "stepsPerBeat": 4,      the note grid: a step is 60 / bpm / stepsPerBeat seconds, 1 ... 16
//     "tracks": [             at least one
//       { "name": "bass",
//         "instrument": { "wave": "saw", "attack": 0.005, "decay": 0.12, "lowPass": 900, ... },
//                             the parameters of a `.sfx.json` sound (Synth.h) but `frequency`
//                             and `sustain`, which each note gives: a note sounds its attack and
//                             holds to its end, then its decay rings on past it
//         "notes": ["C2:2", "r:2", "G1+D2:4@0.6", "F#2"] }
//     ]
//   }
//
// A note is pitches joined by "+" (a chord; "C4", "F#3", "Bb2", octaves 0 ... 8) or "r" for a
// rest, then ":steps" (default 1) and "@volume" (above 0, at most 1; default 1; scales the
// instrument's).
// A track's notes are a pattern that repeats to fill the piece, so their steps must divide the
// piece's steps. The clip lasts exactly bars x beatsPerBar x 60 / bpm seconds (whole samples),
// and whatever rings past its end is wrapped round to its start: the loop has no seam. The same
// file gives the same samples on every run.

#include <future>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/content/Limits.h"

namespace ember {

using Json = nlohmann::ordered_json;

/// One line of a score: an instrument and its notes.
struct ScoreTrack {
  std::string name;
  SoundParameters instrument;
  std::vector<std::string> notes;
  template <class V>
  void Reflect(V& v) {
    v("name", name);
    v("instrument", instrument, Required);
    v("notes", notes, Required);
  }
};

/// What a `.score.json` file holds (see the top of this header).
struct Score {
  std::string about;
  float bpm = 120.0f;
  int bars = 8;
  int beatsPerBar = 4;
  int stepsPerBeat = 4;
  std::vector<ScoreTrack> tracks;
  template <class V>
  void Reflect(V& v) {
    v("about", about);
    v("bpm", bpm);
    v("bars", bars);
    v("beatsPerBar", beatsPerBar);
    v("stepsPerBeat", stepsPerBeat);
    v("tracks", tracks);
  }

  /// Samples of the whole loop.
  std::size_t length() const;
};

/// An empty string when `score` can be rendered, else what is wrong, starting with the JSON
/// path ("/tracks/1/notes/3: ...").
std::string CheckScore(const Score& score);
/// Renders a checked score to mono 16-bit PCM at kAudioSampleRate, `score.length()` samples.
/// Pure: the same score gives the same samples. Cost: linear in the notes' lengths; notes that
/// repeat are synthesised once.
std::vector<std::int16_t> RenderScore(const Score& score);
/// Reads and checks a score from its JSON (throws ContentError naming `label` and the path).
Score ReadScore(const Json& json, const std::string& label);

/// A piece being rendered on a worker thread, from the resource store of Content::Current():
///
///   MusicLoad load = MusicLoad::Start("Music/Arena");   // main thread
///   if (load.isDone()) clip = load.Take();              // a later frame
///
/// Pieces are cached by file: a second Start of one piece shares the first one's work and clip.
class MusicLoad {
 public:
  MusicLoad() = default;
  /// Starts reading and rendering `path` ("Music/Arena" is resources/Music/Arena.score.json).
  /// Main thread. A missing file or a missing content folder is an error that Take reports.
  static MusicLoad Start(std::string path);

  const std::string& path() const { return path_; }
  /// False for a default-made load.
  bool valid() const { return result_.valid(); }
  /// True once the worker has finished, whatever it found.
  bool isDone() const;
  /// Blocks until the worker has finished.
  void Wait() const;
  /// Once done: the piece's clip (named by its path). Throws ContentError for a bad or missing
  /// score. Blocks when not done yet.
  AudioClip Take() const;

  /// Forgets every cached piece (clips already handed out stay valid). Waits for running work.
  static void ClearCache();

  struct Result;

 private:
  std::string path_;
  std::shared_future<std::shared_ptr<const Result>> result_;
};

}
