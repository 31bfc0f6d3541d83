#pragma once
// The component that draws a polyline with a width and a colour gradient (world units, y up).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {

/// A polyline of world (or local) points with a width and a colour that run from the first
/// point to the last, drawn as a triangle strip with mitred joints.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> positions;
  /// Width in world units at the first and the last point, linear in between by length.
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// False: positions are in the object's local space and move with it.
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  int sortingOrder = 0;

  template <class V>
  void Reflect(V& v) {
    v("positions", positions, Between(-1e5, 1e5));
    v("startWidth", startWidth, AtLeast(0, 1000));
    v("endWidth", endWidth, AtLeast(0, 1000));
    v("startColor", startColor);
    v("endColor", endColor);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("sortingOrder", sortingOrder, Between(-32768, 32767));
  }

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// New points are at the origin.
  void SetPositionCount(int count);
  /// Index outside 0 ... positionCount - 1 does nothing (reads the origin).
  void SetPosition(int index, glm::vec3 position);
  glm::vec3 GetPosition(int index) const;
  /// The point `index` (in range) in world units.
  glm::vec2 WorldPoint(std::size_t index) const;
  /// The points in world units.
  std::vector<glm::vec2> WorldPoints() const;
};

/// One vertex of a coloured triangle list, in world units.
struct ColorVertex {
  glm::vec2 position{0.0f};
  Color color;
};
/// The working storage of LineTriangles, kept by a renderer so that drawing lines frame after
/// frame reuses it instead of allocating.
struct LineMesh {
  std::vector<glm::vec2> points;
  std::vector<float> along;
  std::vector<ColorVertex> left, right;
  /// The result: three vertices a triangle.
  std::vector<ColorVertex> triangles;
};
/// The triangles (three vertices each) that draw `line`, into `mesh.triangles`; empty with
/// fewer than two points.
void LineTriangles(const LineRenderer& line, LineMesh& mesh);
std::vector<ColorVertex> LineTriangles(const LineRenderer& line);

}
