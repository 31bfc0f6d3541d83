#pragma once
// The SDL mixer as the audio output's device. The program's set-up calls Open once SDL may be
// used (any time; it starts SDL's audio part itself) and Close before it ends; headless runs
// call neither. SDL_AUDIODRIVER picks the driver ("dummy" mixes into nothing). No SDL types here.

#include <cstddef>

namespace ember {

class SdlAudio {
 public:
  struct Options {
    /// Mixer channels: this many voices sound at once; a further play takes the oldest's channel.
    int channels = 48;
    /// Device buffer in sample frames (1024 at 44 100 Hz is about 23 ms of latency).
    int bufferFrames = 1024;
  };

  /// Opens the audio device and plugs it into AudioOutput::Current(). When no device can be
  /// opened, logs a warning and returns false: sounds stay silent but are still tracked.
  /// Calling it while open does nothing and returns true.
  static bool Open(const Options& options);
  static bool Open() { return Open(Options{}); }
  /// Silences every voice, frees the sample chunks, closes the device and unplugs it.
  static void Close();
  static bool isOpen();

  /// Sample chunks made so far: one per clip and pitch step (pitch is rounded to 1/200).
  static std::size_t cachedChunks();
  /// Mixer channels sounding now.
  static int channelsPlaying();
};

}
