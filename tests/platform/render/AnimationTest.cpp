// The animation players: Animator clips stepped in scaled or unscaled time and chosen by
// parameters, and the pixel-character kit's Play(word).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Core.h"
#include "platform/render/Animation.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

/// Distinct one-texel sprites, so a test can tell which frame is shown.
std::vector<Sprite> Frames(int count) {
  std::vector<Sprite> out;
  // The red byte carries the frame number, so frames differ in their texels as long as count is at
  // most 256.
  for (int i = 0; i < count; ++i) out.push_back(Sprite::FromPixels(1, 1, {std::uint8_t(i), 0, 0, 255}));
  return out;
}

// Gives each test an engine with steps of 0.1 s, so Run(5) is half a second and frame numbers can
// be worked out by hand.
class AnimationTest : public ::testing::Test {
 protected:
  // The time scale is static and outlives the engine, so a test that froze time would freeze the
  // next one as well.
  void TearDown() override { Time::timeScale = 1.0f; }

  /// An object with a renderer and an animator, configured before it is first enabled.
  Animator& MakeAnimator(std::function<void(Animator&)> configure) {
    SceneObject& o = SceneObject::Create("o");
    // Kept inactive while configure fills in clips and transitions, because enabling is what
    // starts the first clip. An animator enabled earlier would have no clip to start.
    o.SetActive(false);
    o.AddComponent<SpriteRenderer>();
    configure(o.AddComponent<Animator>());
    o.SetActive(true);
    return *o.GetComponent<Animator>();
  }
  Engine engine{{.fixedDeltaTime = 0.1f}};
};

TEST_F(AnimationTest, AnimatorStepsInScaledTimeUnlessUnscaled) {
  std::vector<Sprite> frames = Frames(4);
  // Expected frame is seconds times time scale times fps: 0.5 x 0.5 x 4 = 1 for the half-speed
  // row. In unscaled mode the time scale drops out, which gives 2 even at scale 0.
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    int frameAfterHalfSecond;
  } cases[] = {
      {AnimatorUpdateMode::Normal, 1.0f, 2},        // 0.5 s at 4 fps
      {AnimatorUpdateMode::Normal, 0.0f, 0},        // frozen with the game
      {AnimatorUpdateMode::UnscaledTime, 0.0f, 2},  // a pause menu keeps moving
      {AnimatorUpdateMode::Normal, 0.5f, 1},
  };
  for (const Case& c : cases) {
    Animator& animator = MakeAnimator([&](Animator& a) {
      // The fields are name, frames, frames per second and whether the clip loops.
      a.clips = {{"idle", frames, 4.0f, true}};
      a.updateMode = c.mode;
    });
    auto& renderer = *animator.GetComponent<SpriteRenderer>();
    Time::timeScale = c.timeScale;
    engine.Run(5);
    EXPECT_EQ(animator.frameIndex(), c.frameAfterHalfSecond) << "time scale " << c.timeScale;
    EXPECT_EQ(renderer.sprite, frames[c.frameAfterHalfSecond]) << "the renderer shows the animator's frame";
    // Removes this case's object and lets a frame pass, so the next case starts without it.
    Destroy(animator.object());
    engine.Tick();
  }
}

TEST_F(AnimationTest, AnimatorLoopsOrHoldsAndFollowsParameters) {
  std::vector<Sprite> idle = Frames(2), hit = Frames(3);
  Animator& animator = MakeAnimator([&](Animator& a) {
    a.clips = {{"idle", idle, 10.0f, true}, {"hit", hit, 10.0f, false}};
    // Setting hurt to 1 leads to the hit clip, and hurt at 0 leads from hit back to idle. SetBool
    // is compared as 1 or 0.
    a.transitions = {{"", "hit", "hurt", 1}, {"hit", "idle", "hurt", 0}};
  });
  auto& renderer = *animator.GetComponent<SpriteRenderer>();
  EXPECT_EQ(animator.currentClip(), "idle") << "the first clip plays without a default";

  // Three steps of 0.1 s at 10 fps reach frame 3, and 3 mod 2 shows frame 1.
  engine.Run(3);
  EXPECT_EQ(animator.frameIndex(), 1) << "frame 3 of a looping 2-frame clip";
  animator.SetBool("hurt", true);
  // SetBool alone does not switch the clip in this test; the tick evaluates the transitions and
  // updates the renderer in the same frame.
  engine.Tick();
  EXPECT_EQ(animator.currentClip(), "hit");
  EXPECT_EQ(renderer.sprite, hit[0]) << "a clip chosen in a frame shows its first frame in it";
  // Six more steps run well past the three frames, so the index is held at 2 instead of wrapping.
  engine.Run(6);
  EXPECT_EQ(animator.frameIndex(), 2) << "a one-shot clip holds its last frame";
  EXPECT_TRUE(animator.isFinished());

  EXPECT_TRUE(animator.Play("hit")) << "a finished clip played again restarts";
  // Play resets the frame at once, with no tick in between.
  EXPECT_EQ(animator.frameIndex(), 0);
  animator.SetBool("hurt", false);
  engine.Tick();
  EXPECT_EQ(animator.currentClip(), "idle");
  // An unknown name returns false and leaves the current clip alone.
  EXPECT_FALSE(animator.Play("jump"));
  EXPECT_EQ(animator.currentClip(), "idle");
}

TEST_F(AnimationTest, PixelCharacterPlaysClipsByWordIgnoringCase) {
  // A word matches when it occurs anywhere in a clip name, whatever its case: "sword" finds
  // Run_Sword.
  struct Case {
    const char* word;
    const char* clip;  // "" when nothing matches
  } cases[] = {{"run", "Run_Sword"},   {"RUN", "Run_Sword"}, {"Idle", "idle"},
               {"sword", "Run_Sword"}, {"jump", ""},         {"", ""}};
  SceneObject& o = SceneObject::Create("hero");
  o.AddComponent<SpriteRenderer>();
  auto& hero = o.AddComponent<PixelCharacter>();
  // The object is already active here, so the clips arrive after the component was enabled and the
  // loop starts idle explicitly.
  hero.clips.resize(2);
  hero.clips[0].name = "idle";
  hero.clips[0].frames = Frames(2);
  hero.clips[1].name = "Run_Sword";
  hero.clips[1].frames = Frames(4);
  for (const Case& c : cases) {
    // Puts every row back on idle; otherwise a row without a match would still show the clip of
    // the row before it.
    hero.Play("idle");
    EXPECT_EQ(hero.Play(c.word), *c.clip != 0) << c.word;
    EXPECT_EQ(hero.currentClip(), *c.clip ? c.clip : "idle") << "no match keeps the clip playing: " << c.word;
  }
}

TEST_F(AnimationTest, PixelCharacterFromContentSwitchesIdleAndRun) {
  TempDir dir;
  std::filesystem::create_directories(dir / "resources/Art");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the content reads it.
  std::ofstream(dir / "resources/Art/hero.pix")
      << R"({"pixelsPerUnit": 32, "palette": {"a": "#ff0000", "b": "#00ff00"},
      "frames": {"idle0": ["a"], "idle1": ["b"], "run0": ["a"], "run1": ["b"], "run2": ["a"]}})";
  Content content(dir.path());
  // A reference such as "sprite:Art/hero:idle0" names a file below resources without its
  // extension, then a frame in it.
  content.BuildFromJson(Json::parse(R"({"objects": [{"name": "Hero", "components": [
      {"type": "SpriteRenderer"},
      {"type": "PixelCharacter", "clips": [
        {"name": "Idle", "frames": ["sprite:Art/hero:idle0", "sprite:Art/hero:idle1"], "fps": 2},
        {"name": "Run", "frames": ["sprite:Art/hero:run0", "sprite:Art/hero:run1", "sprite:Art/hero:run2"], "fps": 10}
      ]}]}]})"),
                        "scenes/S.json", engine.activeScene());
  SceneObject* o = Find("Hero");
  ASSERT_NE(o, nullptr);
  auto* hero = o->GetComponent<PixelCharacter>();
  auto* renderer = o->GetComponent<SpriteRenderer>();
  // No tick has run since the build, so the clip must have started when the object became active
  // with its fields already filled.
  EXPECT_EQ(hero->currentClip(), "Idle") << "the start word plays at once";
  EXPECT_EQ(renderer->sprite.path(), "Art/hero:idle0");

  hero->Play("run");
  // Two steps at 10 fps advance from run0 to run2.
  engine.Run(2);
  EXPECT_EQ(hero->currentClip(), "Run");
  EXPECT_EQ(renderer->sprite.path(), "Art/hero:run2");
  hero->Play("Run");  // the game calls it every frame while moving
  // The third step wraps 3 mod 3 to 0. Had the second Play restarted the clip, one step would have
  // left it on frame 1.
  engine.Tick();
  EXPECT_EQ(hero->frameIndex(), 0) << "the same word keeps the clip going (frame 3 of 3 wraps)";

  // The source is playing Run at this point, so seeing Idle on the copy shows that playback state
  // is not carried over.
  SceneObject& copy = Instantiate(*o);
  engine.Tick();
  EXPECT_EQ(copy.GetComponent<PixelCharacter>()->currentClip(), "Idle") << "a copy starts its own animation";
  // The cache is static and keyed by path, so another test that writes its own Art/hero.pix could
  // otherwise be given these frames.
  Sprite::ClearStoreCache();
}

}
}
