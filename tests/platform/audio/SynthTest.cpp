#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/Synth.h"

namespace ember::test {
namespace {

/// Sign changes, ignoring exact zeros (a sine crosses once per half period).
int ZeroCrossings(std::span<const std::int16_t> s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  int crossings = 0;
  int last = 0;
  for (std::size_t i = from; i < to; ++i) {
    int sign = (s[i] > 0) - (s[i] < 0);
    if (sign != 0 && last != 0 && sign != last) ++crossings;
    if (sign != 0) last = sign;
  }
  return crossings;
}

SoundParameters Tone(Waveform wave, float frequency, float seconds) {
  SoundParameters p;
  p.wave = wave;
  p.frequency = frequency;
  p.attack = 0.0f;
  p.sustain = seconds;
  p.decay = 0.0f;
  return p;
}

TEST(SynthTest, SameParametersGiveTheSameSamplesLastingAttackSustainDecay) {
  struct Case {
    float attack, sustain, decay;
  } cases[] = {{0.01f, 0.05f, 0.1f}, {0.0f, 0.2f, 0.0f}, {0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0123f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attack << " + " << c.sustain << " + " << c.decay);
    SoundParameters p = Tone(Waveform::Noise, 3000.0f, c.sustain);
    p.attack = c.attack;
    p.decay = c.decay;
    ASSERT_EQ(CheckSoundParameters(p), "");
    auto samples = Synthesise(p);
    EXPECT_EQ(samples.size(),
              std::size_t(std::lround((double(c.attack) + c.sustain + c.decay) * kAudioSampleRate)));
    EXPECT_EQ(samples, Synthesise(p));
    if (c.attack > 0) {
      EXPECT_EQ(samples.front(), 0) << "an attack starts from silence";
    }
    if (c.decay > 0) {
      EXPECT_LT(std::abs(samples.back()), 40) << "a decay ends in silence";
    }
  }

  SoundParameters a = Tone(Waveform::Noise, 3000.0f, 0.05f), b = a;
  b.seed = 2;
  EXPECT_NE(Synthesise(a), Synthesise(b)) << "the seed picks the noise";
}

TEST(SynthTest, EnvelopeShapesTheLevel) {
  // Sine at 441 Hz: one period is 100 samples, so each window of 100 holds the true peak.
  auto peakAround = [](const std::vector<std::int16_t>& s, double seconds) {
    auto at = static_cast<std::size_t>(seconds * kAudioSampleRate);
    int peak = 0;
    for (std::size_t i = at; i < std::min(s.size(), at + 100); ++i)
      peak = std::max(peak, std::abs(int(s[i])));
    return peak / 32767.0;
  };
  SoundParameters p = Tone(Waveform::Sine, 441.0f, 0.2f);
  p.attack = 0.1f;
  p.decay = 0.1f;
  p.fade = 0.5f;
  p.volume = 0.8f;
  auto s = Synthesise(p);
  EXPECT_NEAR(peakAround(s, 0.05), 0.8 * 0.5, 0.02) << "half way up the attack";
  EXPECT_NEAR(peakAround(s, 0.1), 0.8, 0.02) << "full level when the sustain begins";
  EXPECT_NEAR(peakAround(s, 0.2), 0.8 * 0.75, 0.02) << "the fade takes half the level over the sustain";
  EXPECT_NEAR(peakAround(s, 0.35), 0.8 * 0.5 * 0.25, 0.02) << "quadratic decay: a quarter at its middle";
}

TEST(SynthTest, FrequencySlideAndArpeggioShowInZeroCrossings) {
  // Steady 1000 Hz for 0.5 s: 2 crossings per period.
  auto steady = Synthesise(Tone(Waveform::Sine, 1000.0f, 0.5f));
  EXPECT_NEAR(ZeroCrossings(steady), 1000, 2);

  // One octave down per second: f(t) = 1000 · 2^-t, so the periods in [0, T] are
  // 1000 (1 - 2^-T) / ln 2.
  SoundParameters slide = Tone(Waveform::Sine, 1000.0f, 1.0f);
  slide.slide = -12.0f;
  auto falling = Synthesise(slide);
  const std::size_t half = kAudioSampleRate / 2;
  const double firstHalf = 1000.0 * (1.0 - std::exp2(-0.5)) / std::log(2.0);
  const double secondHalf = 1000.0 * (std::exp2(-0.5) - 0.5) / std::log(2.0);
  EXPECT_NEAR(ZeroCrossings(falling, 0, half), 2 * firstHalf, 3);
  EXPECT_NEAR(ZeroCrossings(falling, half), 2 * secondHalf, 3);

  // An arpeggio of [0, 12] held: the second step is an octave up.
  SoundParameters arp = Tone(Waveform::Triangle, 500.0f, 0.4f);
  arp.arpeggio.steps = {0.0f, 12.0f};
  arp.arpeggio.interval = 0.2f;
  auto stepped = Synthesise(arp);
  const std::size_t step = kAudioSampleRate / 5;
  EXPECT_NEAR(ZeroCrossings(stepped, 0, step), 200, 2);
  EXPECT_NEAR(ZeroCrossings(stepped, step), 400, 2);
}

TEST(SynthTest, WaveformParametersShapeTheWave) {
  // Duty is the fraction of each period spent high.
  for (float duty : {0.25f, 0.5f, 0.75f}) {
    SoundParameters p = Tone(Waveform::Square, 441.0f, 0.1f);
    p.duty = duty;
    auto s = Synthesise(p);
    double high = double(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return v > 0; })) / s.size();
    EXPECT_NEAR(high, duty, 0.02) << "duty " << duty;
  }
  // Volume is the peak level; a harmony never pushes the mix past it.
  SoundParameters p = Tone(Waveform::Sine, 441.0f, 0.1f);
  p.volume = 0.5f;
  p.harmony = {.wave = Waveform::Sine, .ratio = 2.0f, .volume = 1.0f};
  for (auto v : Synthesise(p)) ASSERT_LE(std::abs(int(v)), 16384);
  // A low-pass filter takes the edges off a square wave: far less energy in sample-to-sample change.
  SoundParameters bright = Tone(Waveform::Square, 441.0f, 0.1f), soft = bright;
  soft.lowPass = 500.0f;
  auto highEnergy = [](const std::vector<std::int16_t>& s) {
    double e = 0;
    for (std::size_t i = 1; i < s.size(); ++i) e += (double(s[i]) - s[i - 1]) * (double(s[i]) - s[i - 1]);
    return e;
  };
  EXPECT_LT(highEnergy(Synthesise(soft)), 0.1 * highEnergy(Synthesise(bright)));
}

TEST(SynthTest, ResamplingByPitchScalesLengthAndFrequency) {
  auto tone = Synthesise(Tone(Waveform::Sine, 441.0f, 0.2f));
  ASSERT_EQ(tone.size(), 8820u);
  auto up = Resample(tone, 2.0f);
  auto down = Resample(tone, 0.5f);
  EXPECT_NEAR(double(up.size()), tone.size() / 2.0, 1.0);
  EXPECT_NEAR(double(down.size()), tone.size() * 2.0, 1.0);
  EXPECT_EQ(up.size(), ResampledLength(tone.size(), 2.0f));
  EXPECT_EQ(down.size(), ResampledLength(tone.size(), 0.5f));
  // The same periods in half (or twice) the samples.
  EXPECT_NEAR(ZeroCrossings(up), ZeroCrossings(tone), 2);
  EXPECT_NEAR(ZeroCrossings(down), ZeroCrossings(tone), 2);
  EXPECT_EQ(Resample(tone, 1.0f), tone);
  EXPECT_EQ(up[100], tone[200]) << "pitch 2 takes every other sample";
}

}
}
