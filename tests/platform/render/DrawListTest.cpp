// The draw list: what the world draws each frame, in which order, and where.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ember::test {
namespace {

// Opaque white texels at 16 per unit, so 16 texels make a sprite of 1 unit and 32 make one of 2
// units.
Sprite Square(int texels, glm::vec2 pivot = glm::vec2(0.5f)) {
  return Sprite::FromPixels(texels, texels, std::vector<std::uint8_t>(texels * texels * 4, 255), 16.0f,
                            pivot);
}

class DrawListTest : public ::testing::Test {
 protected:
  // Objects enter the hierarchy in call order, and that order decides between renderers with equal
  // sorting order.
  SpriteRenderer& AddSprite(const std::string& name, int order, Transform* parent = nullptr) {
    SceneObject& o = SceneObject::Create(name, parent);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = Square(16);
    r.sortingOrder = order;
    return r;
  }
  // Turns draw items into comparable labels: lines and particles give their object's name, sprites
  // give the sprite's path. A sprite therefore needs a path set before it can be told apart here.
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& item : items) {
      // The cast gives the branches a common base pointer type; the line and particle pointers
      // have none between themselves.
      const Component* c = item.kind == DrawItem::Kind::Line        ? static_cast<const Component*>(item.line)
                           : item.kind == DrawItem::Kind::Particles ? item.particles
                                                                    : nullptr;
      out.push_back(c ? c->name() : item.quad.sprite.path());
    }
    return out;
  }
  Engine engine{{.fixedDeltaTime = 0.1f}};
};

TEST_F(DrawListTest, SortsByOrderThenHierarchyAndSkipsWhatIsNotShown) {
  // Swaps in a 1 x 1 sprite whose path is the given name, which is what Names reports for a quad.
  auto named = [](SpriteRenderer& r, const std::string& name) {
    r.sprite =
        Sprite::FromData(std::make_shared<SpriteData>(SpriteData{name, "", 1, 1, 16.0f, {0.5f, 0.5f}, {}}));
  };
  SpriteRenderer& floor = AddSprite("floor", -10);
  named(floor, "floor");
  SpriteRenderer& hero = AddSprite("hero", 5);
  named(hero, "hero");
  named(AddSprite("sword", 5, &hero.transform()), "sword");  // after its parent at the same order
  // Created after hero and sword but listed before them, because sorting order counts before
  // hierarchy.
  named(AddSprite("coin", 0), "coin");
  AddSprite("disabled", 0).SetEnabled(false);
  AddSprite("hidden", 0).object().SetActive(false);
  AddSprite("empty", 0).sprite = Sprite();
  SpriteRenderer& kept = AddSprite("kept", 5);
  named(kept, "kept");
  // Sits outside the active scene's objects from here on, yet is still drawn. At order 5 it
  // follows hero and sword.
  KeepAcrossScenes(kept.object());

  SceneObject& beam = SceneObject::Create("beam");
  auto& line = beam.AddComponent<LineRenderer>();
  line.positions = {{0, 0, 0}, {1, 0, 0}};
  // The same order as coin, which was created earlier, so a line and a sprite share one sort and
  // coin comes first.
  line.sortingOrder = 0;
  SceneObject& dot = SceneObject::Create("dot");
  dot.AddComponent<LineRenderer>().positions = {{0, 0, 0}};  // one point draws nothing
  SceneObject& sparks = SceneObject::Create("sparks");
  // Inactive until its fields are set, so the burst of 3 is released on activation. No tick runs
  // before the list is built, so those particles must exist at once.
  sparks.SetActive(false);
  auto& fx = sparks.AddComponent<ParticleEffect>();
  fx.burstCount = 3;
  fx.sortingOrder = 7;
  sparks.SetActive(true);
  SceneObject& idle = SceneObject::Create("idleFx");
  idle.AddComponent<ParticleEffect>().playOnAwake = false;  // no live particles

  // The sorting orders run -10, 0, 0, 5, 5, 5, 7. The disabled, hidden and empty sprites, the
  // one-point line and the idle effect leave no item.
  EXPECT_EQ(Names(BuildDrawList()),
            (std::vector<std::string>{"floor", "coin", "beam", "hero", "sword", "kept", "sparks"}));
}

// The quad's centre is the object's position plus the offset from pivot to sprite centre, after
// scaling, mirroring and turning. For a pivot at the feet the offset is (0, 0.5); scaled by 3 it
// becomes 1.5, giving y = 5.5, and a quarter turn makes it (-0.5, 0), giving (2.5, 4).
TEST_F(DrawListTest, QuadsFollowPivotScaleRotationAndFlips) {
  struct Case {
    const char* what;
    glm::vec2 pivot;
    glm::vec3 scale;
    glm::vec3 euler;  // degrees about X, Y and Z
    bool flipX;
    glm::vec2 center;
    glm::vec2 size;
    float angle;
    // A mirror from flipX, a negative scale or a half turn about Y toggles the same flag, so two
    // of them cancel. Half turns about both X and Y amount to a half turn in the plane, reported
    // as angle 180 with no flips.
    bool quadFlipX, quadFlipY;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {1, 1, 1}, {0, 0, 0}, false, {3, 4}, {1, 1}, 0, false, false},
      {"on its feet", {0.5f, 0.0f}, {1, 1, 1}, {0, 0, 0}, false, {3, 4.5f}, {1, 1}, 0, false, false},
      {"scaled", {0.5f, 0.0f}, {2, 3, 1}, {0, 0, 0}, false, {3, 5.5f}, {2, 3}, 0, false, false},
      {"quarter turn", {0.5f, 0.0f}, {1, 1, 1}, {0, 0, 90}, false, {2.5f, 4}, {1, 1}, 90, false, false},
      {"half turn", {0.5f, 0.0f}, {1, 1, 1}, {0, 0, 180}, false, {3, 3.5f}, {1, 1}, 180, false, false},
      {"flipped", {0.0f, 0.5f}, {1, 1, 1}, {0, 0, 0}, true, {2.5f, 4}, {1, 1}, 0, true, false},
      {"mirrored by scale", {0.0f, 0.5f}, {-1, 1, 1}, {0, 0, 0}, false, {2.5f, 4}, {1, 1}, 0, true, false},
      {"flipped and mirrored", {0.0f, 0.5f}, {-1, 1, 1}, {0, 0, 0}, true, {3.5f, 4}, {1, 1}, 0, false, false},
      // Turns out of the screen's plane, as walkers face left or right: mirrors, not turns.
      {"Y turn", {0.0f, 0.0f}, {1, 1, 1}, {0, 180, 0}, false, {2.5f, 4.5f}, {1, 1}, 0, true, false},
      {"X turn", {0.0f, 0.0f}, {1, 1, 1}, {180, 0, 0}, false, {3.5f, 3.5f}, {1, 1}, 0, false, true},
      {"Y turn, mirrored", {0.0f, 0.5f}, {-1, 1, 1}, {0, 180, 0}, false, {3.5f, 4}, {1, 1}, 0, false, false},
      {"X and Y turns", {0.5f, 0.0f}, {1, 1, 1}, {180, 180, 0}, false, {3, 3.5f}, {1, 1}, 180, false, false},
      {"Y turn of 30", {0.5f, 0.5f}, {1, 1, 1}, {0, 180, 30}, false, {3, 4}, {1, 1}, -30, true, false},
      {"edge on", {0.5f, 0.5f}, {1, 1, 1}, {0, 90, 0}, false, {3, 4}, {0, 1}, 0, false, false},
  };
  for (const Case& c : cases) {
    SceneObject& o = SceneObject::Create(c.what);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = Square(16, c.pivot);  // 16 texels at 16 per unit: one unit square
    r.flipX = c.flipX;
    o.transform().SetPosition({3, 4, 0});
    o.transform().SetLocalScale(c.scale);
    o.transform().SetEulerAngles(c.euler);
    // Computed straight from the renderer and its transform, with no tick needed after the changes
    // above.
    WorldQuad q = QuadOf(r);
    EXPECT_NEAR(q.center.x, c.center.x, 1e-5f) << c.what;
    EXPECT_NEAR(q.center.y, c.center.y, 1e-5f) << c.what;
    EXPECT_NEAR(q.size.x, c.size.x, 1e-5f) << c.what;
    EXPECT_NEAR(q.size.y, c.size.y, 1e-5f) << c.what;
    // Quarter turns are exact, so that the sprite is drawn texel for texel.
    if (std::fmod(c.angle, 90.0f) == 0.0f)
      EXPECT_EQ(q.angleDegrees, c.angle) << c.what;
    else
      EXPECT_NEAR(q.angleDegrees, c.angle, 1e-3f) << c.what;
    EXPECT_EQ(q.flipX, c.quadFlipX) << c.what;
    EXPECT_EQ(q.flipY, c.quadFlipY) << c.what;
    // Each row's object is dropped, since all rows use the same position.
    Destroy(o);
  }

  // A child's flip seen through a turned parent: the walker's art faces right, its holder turns.
  SceneObject& walker = SceneObject::Create("walker");
  SceneObject& art = SceneObject::Create("art", &walker.transform());
  // The child's negative scale is one mirror and the parent's half turn about Y is a second, so
  // the quad ends up with neither a flip nor an angle.
  art.transform().SetLocalScale({-1, 1, 1});
  auto& drawn = art.AddComponent<SpriteRenderer>();
  drawn.sprite = Square(16);
  EXPECT_TRUE(QuadOf(drawn).flipX) << "unturned, the art is mirrored";
  walker.transform().SetEulerAngles({0, 180, 0});
  WorldQuad turned = QuadOf(drawn);
  EXPECT_FALSE(turned.flipX || turned.flipY) << "turned about Y, it shows as drawn";
  EXPECT_EQ(turned.angleDegrees, 0.0f);
  Destroy(walker);

  SceneObject& map = SceneObject::Create("map");
  auto& floor = map.AddComponent<SpriteRenderer>();
  floor.sprite = Square(32);
  floor.drawMode = SpriteDrawMode::Tiled;
  // In tiled mode this size sets the quad's extent, and the sprite's own 2 units only set the
  // repeat count, 30 / 2 = 15.
  floor.size = {30, 30};
  WorldQuad q = QuadOf(floor);
  EXPECT_EQ(q.size, glm::vec2(30, 30));
  EXPECT_EQ(q.repeat, glm::vec2(15, 15)) << "a 2-unit tile repeats 15 times across 30 units";
  // With the pivot in the middle and the object at the origin, the first corner is the lowest x
  // and y.
  EXPECT_EQ(q.Corners()[0], glm::vec2(-15, -15));
}

TEST_F(DrawListTest, LinesAreStripsWithMitredCornersAndBlendedColours) {
  SceneObject& o = SceneObject::Create("beam");
  auto& line = o.AddComponent<LineRenderer>();
  // The path goes 2 units right and then 2 up. The repeated point would form a segment of zero
  // length, which has no direction to build its edges from.
  line.positions = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}};  // a repeated point is skipped
  line.startWidth = line.endWidth = 0.2f;
  line.startColor = Color::White();
  line.endColor = Color::Clear();
  std::vector<ColorVertex> v = LineTriangles(line);
  ASSERT_EQ(v.size(), 12u) << "two segments, two triangles each";
  // Searches all vertices within a small tolerance, so the position checks do not depend on the
  // order in which triangles are emitted.
  auto has = [&](glm::vec2 p) {
    for (const ColorVertex& x : v)
      if (glm::distance(x.position, p) < 1e-4f) return true;
    return false;
  };
  EXPECT_TRUE(has({0, 0.1f}) && has({0, -0.1f})) << "square ends across the first segment";
  // Half the width is 0.1. At the left turn in (2, 0) the edges of both segments meet at (2.1,
  // -0.1) outside and (1.9, 0.1) inside, leaving neither gap nor overlap.
  EXPECT_TRUE(has({2.1f, -0.1f}) && has({1.9f, 0.1f})) << "the corner meets the outer and inner edges";
  // The corner lies 2 units along a path of 4, so white and clear mix half and half in all four
  // channels.
  EXPECT_EQ(v[2].color, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "the corner is halfway along the length";
  EXPECT_EQ(v.back().color, Color::Clear());

  // From here the stored positions count as local, so the first point (0, 0) plus the object's
  // (10, 0) gives (10, 0).
  line.useWorldSpace = false;
  o.transform().SetPosition({10, 0, 0});
  EXPECT_EQ(line.WorldPoints().front(), glm::vec2(10, 0)) << "local points move with the object";
}

}
}
