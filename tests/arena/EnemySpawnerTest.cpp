// The wave spawner: the wave timeline, spawn intervals, the spawn rectangle that travels with
// the hero, standing still while the hero is dead, tidying the pools at each change of wave,
// the stress mode, and the arena's own wave table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <set>
#include <tuple>

#include "arena/EnemyArena.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace ember::test {
namespace {

class EnemySpawnerTest : public ::testing::Test {
 protected:
  /// A spawner with its corner markers at (-5, -8) and (5, 8) around it, taking the dummy.
  EnemySpawner& MakeSpawner(std::vector<std::pair<float, float>> lengthsAndIntervals) {
    arena.BuildScene(R"({"objects": [
      {"name": "TestSpawner", "components": [{"type": "EnemySpawner", "minSpawn": "#TestSpawner/Min", "maxSpawn": "#TestSpawner/Max"}],
       "children": [{"name": "Min", "transform": {"position": [-5, -8, 0]}},
                    {"name": "Max", "transform": {"position": [5, 8, 0]}}]}]})");
    EnemySpawner& spawner = *arena.Object("TestSpawner").GetComponent<EnemySpawner>();
    for (auto [length, interval] : lengthsAndIntervals) {
      WaveInfo wave;
      wave.enemyToSpawn = *arena.dummy;
      wave.waveLength = length;
      wave.timeBetweenSpawns = interval;
      spawner.waves.push_back(wave);
    }
    return spawner;
  }
  /// Frames of `dt` seconds from here on (the spawner starts in the first of them).
  void UseFrameTime(float dt) { arena.engine().SetFixedDeltaTime(dt); }
  int Alive() const { return EnemyController::activeCount(); }

  EnemyArena arena;
};

TEST_F(EnemySpawnerTest, WavesFollowTheirLengthsAndTheLastComesBackAtATenthOfASecond) {
  UseFrameTime(0.1f);
  EnemySpawner& spawner = MakeSpawner({{10, 1000}, {20, 1000}, {30, 1000}});
  std::vector<std::pair<int, double>> entries;  // (wave, second)
  float lastCounter = 0;
  for (int frame = 1; frame <= 950; ++frame) {
    arena.Step();
    if (spawner.waveCounter() > lastCounter) entries.emplace_back(spawner.currentWave(), frame * 0.1);
    lastCounter = spawner.waveCounter();
  }
  ASSERT_EQ(entries.size(), 5u);
  std::pair<int, double> expected[] = {{0, 0.1}, {1, 10}, {2, 30}, {2, 60}, {2, 90}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].first, expected[i].first) << "entry " << i;
    EXPECT_NEAR(entries[i].second, expected[i].second, 0.11) << "entry " << i;
  }
  EXPECT_EQ(spawner.waves[2].timeBetweenSpawns, 0.1f);
  EXPECT_EQ(spawner.waves[1].timeBetweenSpawns, 1000.0f);
}

TEST_F(EnemySpawnerTest, OneSpawnPerIntervalAndNeverMoreThanOneAFrame) {
  UseFrameTime(0.1f);
  MakeSpawner({{2.05f, 0.45f}});
  int start = Alive();
  arena.Step(20);
  EXPECT_EQ(Alive() - start, 4) << "at 0.5, 1.0, 1.5 and 2.0 s";
  arena.Step(10);
  EXPECT_EQ(Alive() - start, 14) << "every 0.1 s once the single wave came round again";
  UseFrameTime(0.5f);
  arena.Step();
  EXPECT_EQ(Alive() - start, 15) << "a frame of 0.5 s spawns one, not five";
}

TEST_F(EnemySpawnerTest, EnemiesComeFromTheBorderOfTheRectangleAroundTheHero) {
  EnemySpawner& spawner = MakeSpawner({{100, 0.01f}});
  arena.hero->transform().SetPosition({3, 4, 0});
  arena.Step();
  ASSERT_EQ(spawner.transform().position(), glm::vec3(3, 4, 0));

  auto onBorder = [](glm::vec3 p) {
    bool side = (p.x == -2 || p.x == 8) && p.y >= -4 && p.y <= 12;
    bool topOrBottom = (p.y == -4 || p.y == 12) && p.x >= -2 && p.x <= 8;
    return p.z == 0 && (side || topOrBottom);
  };
  std::set<int> edges;
  for (int i = 0; i < 400; ++i) {
    glm::vec3 p = spawner.SelectSpawnPoint();
    ASSERT_TRUE(onBorder(p)) << p.x << ", " << p.y << ", " << p.z;
    edges.insert(p.x == -2 ? 0 : p.x == 8 ? 1 : p.y == -4 ? 2 : 3);
  }
  EXPECT_EQ(edges.size(), 4u);

  EnemyController& spawned = arena.TakeDummy({0, 0, 0});  // the spawner's next one is placed over this
  PoolResourceManager::Instance().ReturnObjectToPool(spawned.object(), true);
  arena.Step();
  EXPECT_TRUE(spawned.object().activeSelf());
  EXPECT_TRUE(onBorder(spawned.transform().position()));
}

// Near a wall the rectangle reaches beyond the arena: enemies still come from its border, from
// the parts inside the walls, never from beyond them and never from inside the view.
TEST_F(EnemySpawnerTest, NearAWallEnemiesComeOnlyFromTheBorderInsideTheArena) {
  EnemySpawner& spawner = MakeSpawner({{100, 1000}});
  struct Case {
    glm::vec3 hero;
    glm::vec2 min, max;  // the rectangle's corners around the hero
  };
  const Case cases[] = {
      {{13, 0, 0}, {-5, -8}, {5, 8}},      // the right side lies beyond the wall
      {{-15, 15, 0}, {-5, -8}, {5, 8}},    // a corner: two sides beyond, two halves inside
      {{0, -12, 0}, {-5, -8}, {5, 8}},     // the bottom beyond
      {{14, 14, 0}, {-40, -40}, {40, 40}}  // all of it beyond: the last resort
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero at " << c.hero.x << ", " << c.hero.y);
    spawner.minSpawn->transform().SetLocalPosition(glm::vec3(c.min, 0));
    spawner.maxSpawn->transform().SetLocalPosition(glm::vec3(c.max, 0));
    arena.hero->transform().SetPosition(c.hero);
    arena.Step();
    glm::vec2 lo = glm::vec2(c.hero) + c.min, hi = glm::vec2(c.hero) + c.max;
    bool borderInside = lo.x >= -15 || hi.x <= 15 || lo.y >= -15 || hi.y <= 15;
    for (int i = 0; i < 300; ++i) {
      glm::vec3 p = spawner.SelectSpawnPoint();
      ASSERT_LE(std::abs(p.x), PlayerController::kArenaHalfSize) << p.x << ", " << p.y;
      ASSERT_LE(std::abs(p.y), PlayerController::kArenaHalfSize) << p.x << ", " << p.y;
      ASSERT_GT(glm::length(glm::vec2(p) - glm::vec2(c.hero)), 1.0f) << "never onto the hero";
      if (borderInside) {
        bool onSide =
            (std::abs(p.x - lo.x) < 1e-4f || std::abs(p.x - hi.x) < 1e-4f) && p.y >= lo.y && p.y <= hi.y;
        bool onTopOrBottom =
            (std::abs(p.y - lo.y) < 1e-4f || std::abs(p.y - hi.y) < 1e-4f) && p.x >= lo.x && p.x <= hi.x;
        ASSERT_TRUE(onSide || onTopOrBottom) << "on the border: " << p.x << ", " << p.y;
      }
    }
  }
}

TEST_F(EnemySpawnerTest, NothingSpawnsAndTheWaveStandsStillWhileTheHeroIsDead) {
  UseFrameTime(0.1f);
  EnemySpawner& spawner = MakeSpawner({{5, 0.25f}, {5, 0.25f}});
  arena.Step(12);
  arena.hero->object().SetActive(false);
  int alive = Alive();
  float left = spawner.waveCounter();
  arena.hero->transform().SetPosition({-2, 1, 0});
  arena.Step(100);
  EXPECT_EQ(Alive(), alive);
  EXPECT_EQ(spawner.waveCounter(), left);
  EXPECT_EQ(spawner.currentWave(), 0);
  EXPECT_EQ(spawner.transform().position(), glm::vec3(-2, 1, 0)) << "follows the hero's last place";

  arena.hero->object().SetActive(true);
  arena.Step(40);
  EXPECT_EQ(spawner.currentWave(), 1) << "the wave went on where it stopped";
  EXPECT_GT(Alive(), alive);
}

TEST_F(EnemySpawnerTest, AChangeOfWaveDropsThePoolsWithNothingInUse) {
  UseFrameTime(0.1f);
  MakeSpawner({{1.05f, 0.25f}, {10, 1000}});
  arena.Step();  // the first wave is entered
  arena.BuildScene(R"({"objects": [{"name": "Spark", "active": false}]})");
  SceneObject& spark = arena.Object("Spark");
  PoolResourceManager& pools = PoolResourceManager::Instance();
  pools.ReturnObjectToPool(pools.GetObjectFromPool(spark, true, 1, true), true);
  arena.Step(4);
  ASSERT_TRUE(pools.HasPoolName("Spark"));
  ASSERT_TRUE(pools.HasPoolName("Dummy"));
  arena.Step(6);
  EXPECT_FALSE(pools.HasPoolName("Spark"));
  EXPECT_TRUE(pools.HasPoolName("Dummy")) << "its enemies are in play";
}

TEST_F(EnemySpawnerTest, StressModeKeepsTheCountAliveWhateverTheWaves) {
  EnemySpawner& spawner = MakeSpawner({{1, 1000}, {1, 1000}});
  spawner.stressCount = Alive() + 60;
  arena.Step();
  EXPECT_EQ(Alive(), spawner.stressCount) << "all in one frame";
  SceneObject* root = PoolResourceManager::Instance().FindPool("Dummy")->rootObj.get();
  // Apart from one another on a grid beyond the rectangle's corners (half its diagonal: √356 / 2),
  // nearest first: 60 points lie within a grid step or two of that radius.
  std::vector<glm::vec2> at;
  for (int i = 0; i < root->transform().childCount(); ++i)
    if (SceneObject& e = root->transform().GetChild(i).object(); e.activeSelf())
      at.emplace_back(e.transform().position());
  ASSERT_EQ(at.size(), 60u);
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_GE(glm::length(at[i]), std::sqrt(356.0f) / 2 - 0.08f);
    EXPECT_LE(glm::length(at[i]), std::sqrt(356.0f) / 2 + 2.0f);
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(glm::length(at[i] - at[j]), 0.69f) << "no two overlap";
  }
  int killed = 0;
  for (int i = 0; i < root->transform().childCount() && killed < 10; ++i)
    if (auto* e = root->transform().GetChild(i).object().GetComponent<EnemyController>();
        e->object().activeSelf()) {
      e->TakeDamage(1000);
      ++killed;
    }
  ASSERT_EQ(killed, 10);
  arena.StepSeconds(2);
  EXPECT_EQ(Alive(), spawner.stressCount);
  EXPECT_EQ(spawner.currentWave(), 0) << "no wave timing";
}

// Replacements come from one band all run long, so a benchmark's frames cost alike early and late.
TEST_F(EnemySpawnerTest, StressReplacementsComeFromTheSameBandRoundAfterRound) {
  EnemySpawner& spawner = MakeSpawner({{1, 1000}});
  spawner.stressCount = Alive() + 60;
  arena.Step();
  SceneObject* root = PoolResourceManager::Instance().FindPool("Dummy")->rootObj.get();
  std::vector<float> meanDistance;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < root->transform().childCount(); ++i)
      if (auto* e = root->transform().GetChild(i).object().GetComponent<EnemyController>();
          e->object().activeSelf())
        e->TakeDamage(1000);
    arena.Step();
    float sum = 0;
    int count = 0;
    for (int i = 0; i < root->transform().childCount(); ++i)
      if (SceneObject& e = root->transform().GetChild(i).object(); e.activeSelf()) {
        sum += glm::length(glm::vec2(e.transform().position()));
        ++count;
      }
    ASSERT_EQ(count, 60);
    meanDistance.push_back(sum / static_cast<float>(count));
  }
  auto [low, high] = std::minmax_element(meanDistance.begin(), meanDistance.end());
  EXPECT_LT(*high / *low, 1.05f) << "from " << meanDistance.front() << " to " << meanDistance.back();
}

TEST(EnemyWaveTableTest, TheArenaWavesAreShortAlternateKindsAndOutlastAnyRun) {
  EnemyArena arena;
  SceneObject* spawnerObject = arena.content().LoadTemplate("Arena/EnemySpawner");
  ASSERT_NE(spawnerObject, nullptr);
  EnemySpawner& spawner = *spawnerObject->GetComponent<EnemySpawner>();
  ASSERT_GE(spawner.waves.size(), 10u);
  // Before the last wave repeats for good, the table runs past half an hour, in short waves of
  // one kind each, never the same kind twice in a row, and a kind not seen before comes at
  // least every three minutes until the last one.
  float start = 0;
  float lastNewKind = 0;
  std::set<const SceneObject*> seen;
  for (std::size_t i = 0; i < spawner.waves.size(); ++i) {
    const WaveInfo& wave = spawner.waves[i];
    SCOPED_TRACE("wave " + std::to_string(i));
    ASSERT_TRUE(wave.enemyToSpawn);
    EXPECT_LE(wave.waveLength, 60.0f);
    if (i > 0) {
      EXPECT_NE(wave.enemyToSpawn.get(), spawner.waves[i - 1].enemyToSpawn.get());
    }
    if (seen.insert(wave.enemyToSpawn.get()).second) {
      EXPECT_LE(start - lastNewKind, 180.0f) << wave.enemyToSpawn->name << " comes too late";
      lastNewKind = start;
    }
    if (i + 1 < spawner.waves.size()) start += wave.waveLength;
  }
  EXPECT_GE(start, 30 * 60.0f);
  EXPECT_GE(lastNewKind, 25 * 60.0f) << "new kinds keep coming";
  EXPECT_GT(spawner.waves.front().timeBetweenSpawns, spawner.waves.back().timeBetweenSpawns)
      << "the spawns quicken";

  // The corners lie just outside the portrait view, on opposite sides of the spawner.
  CameraView view =
      arena.engine().activeScene().Find("Main Camera")->GetComponent<Camera>()->View({540, 960});
  glm::vec2 half = view.halfExtent();
  for (const auto& corner : {spawner.minSpawn, spawner.maxSpawn}) {
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->parent(), spawnerObject);
    glm::vec3 p = corner->transform().localPosition();
    EXPECT_GT(std::abs(p.x), half.x);
    EXPECT_LT(std::abs(p.x), half.x + 2);
    EXPECT_GT(std::abs(p.y), half.y);
    EXPECT_LT(std::abs(p.y), half.y + 2);
  }
  EXPECT_EQ(spawner.minSpawn->transform().localPosition(), -spawner.maxSpawn->transform().localPosition());

  // Every template is an enemy the weapons and the hero recognise, and no two play alike.
  std::set<std::tuple<float, float, float>> kinds;
  for (const WaveInfo& wave : spawner.waves) {
    const SceneObject& t = *wave.enemyToSpawn;
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.tag, "Enemy");
    EXPECT_EQ(Layers::LayerToName(t.layer), "Enemy");
    auto* body = t.GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), BodyType::Dynamic);
    EXPECT_EQ(body->gravityScale(), 0.0f);
    EXPECT_TRUE(body->fixedRotation());
    auto* circle = t.GetComponent<CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->isTrigger());
    auto* enemy = t.GetComponent<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(enemy->s);
    EXPECT_TRUE(enemy->s->sprite) << "a sprite to draw";
    kinds.insert({enemy->moveSpeed, enemy->health, circle->radius()});
  }
  EXPECT_GE(kinds.size(), 5u);
}

}
}
