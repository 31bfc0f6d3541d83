// The music player: each scene's piece, cross-fades between scenes, the arena's heavy layer
// following the swarm, and the music volume of the settings, apart from the effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "arena/EnemyController.h"
#include "arena/EnemySpawner.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Score.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "progression/GameSettings.h"
#include "progression/MusicPlayer.h"
#include "support/Arena.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

// The volume after the settings are applied, not the one asked for in Play(): the effect played at
// 0.5 below reads 0.1 once the effects volume is 20 (0.5 * 0.2).
float Heard(VoiceId voice) {
  return AudioOutput::Current().heardVolume(voice);
}

TEST(MusicPlayerTest, CalmInTheHubArenaPieceInMainWithACrossFade) {
  Harness world;
  AudioOutput& output = AudioOutput::Current();
  // Clears the play counts before the scene starts, so that the totals of 1 at the end cover this
  // test alone.
  output.ResetCounts();
  world.runtime().StartScene("Hub");
  world.Step();
  MusicPlayer& music = MusicPlayer::instance();
  const VoiceId calm = music.pieceVoice();
  ASSERT_TRUE(output.IsPlaying(calm));
  EXPECT_TRUE(output.isPlaying(MusicPlayer::kCalm));
  EXPECT_LT(Heard(calm), 0.1f) << "it fades in";
  // The extra 0.1 s carries the clock past the end of the fade, so the volume can be compared with
  // its final value.
  world.StepSeconds(MusicPlayer::kSceneFade + 0.1);
  EXPECT_FLOAT_EQ(Heard(calm), 0.7f) << "at the settings' music volume (70 by default)";

  world.engine().LoadScene("Main");
  world.Step(2);
  // `calm` still holds the old scene's voice, while pieceVoice() now names the arena's piece; both
  // are needed to watch the cross-fade from each side.
  const VoiceId arena = music.pieceVoice(), heavy = music.heavyVoice();
  ASSERT_TRUE(output.IsPlaying(arena));
  ASSERT_TRUE(output.IsPlaying(heavy)) << "the heavy layer starts with the piece, silent";
  EXPECT_EQ(Heard(heavy), 0.0f);
  EXPECT_TRUE(output.IsPlaying(calm)) << "the calm piece fades out under the arena's";
  EXPECT_EQ(output.recentPlays().back().path, MusicPlayer::kHeavy);
  // The last two recorded plays are the arena piece and its heavy layer. Equal start times keep
  // the two in step, so the layer can be faded in at any moment without sounding out of time.
  EXPECT_EQ(output.recentPlays().end()[-2].time, output.recentPlays().back().time) << "in one frame";
  world.StepSeconds(MusicPlayer::kSceneFade + 0.1);
  EXPECT_FALSE(output.IsPlaying(calm));
  EXPECT_FLOAT_EQ(Heard(arena), 0.7f);

  // A pause keeps the music, quieter, and fades in unscaled time.
  Time::timeScale = 0.0f;
  // With the time scale at 0 a fade counted in scaled time would never move; reaching the lower
  // level within this second shows that it runs on unscaled time.
  world.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(Heard(arena), 0.7f * MusicPlayer::kFrozenLevel);
  Time::timeScale = 1.0f;
  world.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(Heard(arena), 0.7f);

  // A restart of the run keeps the arena piece going; each piece counted once per start.
  world.engine().LoadScene("Main");
  world.Step(2);
  // The same voice id means that the piece was carried over, not stopped and started again; the
  // counts below confirm it.
  EXPECT_EQ(music.pieceVoice(), arena);
  EXPECT_EQ(output.playsOf(MusicPlayer::kCalm), 1);
  EXPECT_EQ(output.playsOf(MusicPlayer::kArena), 1);
  EXPECT_EQ(output.playsOf(MusicPlayer::kHeavy), 1);
}

TEST(MusicPlayerTest, APieceTheStoreLacksIsAnErrorAtOnceNotWhenItsSceneComes) {
  TempDir content;
  // Works on a copy, so that removing the score leaves the real content whole.
  std::filesystem::copy(Content::DefaultRoot(), content.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove(content / "resources/Music/Calm.score.json");
  // A score cached by an earlier test would hide the missing file. The second clearing, at the
  // end, keeps whatever was loaded from this temporary copy out of later tests.
  MusicLoad::ClearCache();
  Harness world({.content = content.path()});
  world.runtime().StartScene("Main");
  world.Step();
  const std::vector<std::string> errors = Log::ErrorLines();
  // Both texts must be in the same line: the path alone could come from some other message about
  // that file.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
    return line.find("resources/Music/Calm.score.json") != std::string::npos &&
           line.find("no such piece of music") != std::string::npos;
  })) << "the arena plays no calm piece, yet its loss is said in the arena";
  MusicLoad::ClearCache();
}

TEST(MusicPlayerTest, HeavyLayerFadesInPastTheSwarmThresholdAndOutBelowTheLowerOne) {
  Arena arena;
  arena.Step();
  MusicPlayer& music = MusicPlayer::instance();
  EnemySpawner& spawner = *arena.engine().FindObjectOfType<EnemySpawner>();
  // Brings the number of active enemies to exactly `count`: the spawner fills up to it, then the
  // surplus is switched off one by one. The count is read again at each turn, so switching off
  // ends once it is reached. A failed ASSERT here leaves the lambda, not the test.
  auto aliveTo = [&](int count) {
    spawner.stressCount = count;
    arena.Step();
    std::vector<EnemyController*> enemies;
    for (const auto& root : arena.engine().activeScene().roots()) root->GetComponentsInChildren(enemies);
    for (EnemyController* e : enemies)
      if (EnemyController::activeCount() > count) e->object().SetActive(false);
    // The hero's axe must not thin the crowd below the count while the test waits.
    for (EnemyController* e : enemies) e->health = 1.0e9f;
    ASSERT_EQ(EnemyController::activeCount(), count);
  };

  aliveTo(MusicPlayer::kHeavyOn);
  arena.StepSeconds(1.0);
  EXPECT_FALSE(music.heavyWanted()) << "at the threshold, not past it";
  aliveTo(MusicPlayer::kHeavyOn + 1);
  arena.Step();
  EXPECT_TRUE(music.heavyWanted());
  // Half the fade gives a level near 0.5; the bounds of 0.3 and 0.7 leave room for the frames
  // already stepped.
  arena.StepSeconds(MusicPlayer::kLayerFade / 2);
  EXPECT_GT(music.heavyLevel(), 0.3f);
  EXPECT_LT(music.heavyLevel(), 0.7f) << "a fade, not a jump";
  arena.StepSeconds(MusicPlayer::kLayerFade / 2 + 0.1);
  // heavyLevel() is the layer's own share from 0 to 1, while the heard volume also carries the
  // music volume: 1.0 * 0.7 here.
  EXPECT_FLOAT_EQ(Heard(music.heavyVoice()), 0.7f);

  aliveTo(MusicPlayer::kHeavyOff);
  arena.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music.heavyLevel(), 1.0f) << "between the thresholds it stays";
  // kHeavyOff itself still keeps the layer; one enemy fewer starts the fade out. The gap between
  // the two thresholds stops a crowd hovering around one number from switching the layer back and
  // forth.
  aliveTo(MusicPlayer::kHeavyOff - 1);
  arena.StepSeconds(MusicPlayer::kLayerFade + 0.1);
  EXPECT_EQ(Heard(music.heavyVoice()), 0.0f);
  EXPECT_TRUE(AudioOutput::Current().IsPlaying(music.heavyVoice())) << "silent but in time, ready to return";
}

TEST(MusicPlayerTest, MusicVolumeAppliesAtOnceAndLeavesTheEffects) {
  Arena arena;
  // Waits out the opening fade, so that the volumes below depend on the settings alone.
  arena.StepSeconds(MusicPlayer::kSceneFade + 0.1);
  MusicPlayer& music = MusicPlayer::instance();
  const VoiceId effect = AudioOutput::Current().Play(AudioClip::Load("SFX/enemyHit"), 0.5f, 1.0f, true);

  GameSettings settings = GameSettings::Current();
  settings.musicVolume = 0;
  // No frame is stepped between Set() and the checks, which is what proves that the change applies
  // at once.
  GameSettings::Set(settings);
  EXPECT_EQ(Heard(music.pieceVoice()), 0.0f) << "0 silences the music, at once";
  EXPECT_FLOAT_EQ(Heard(effect), 0.5f) << "the effects keep their volume";

  settings.musicVolume = 40;
  settings.effectsVolume = 20;
  GameSettings::Set(settings);
  EXPECT_FLOAT_EQ(Heard(music.pieceVoice()), 0.4f);
  EXPECT_FLOAT_EQ(Heard(effect), 0.1f) << "and the effects volume is theirs alone";
  AudioOutput::Current().Stop(effect);
}

}
}
