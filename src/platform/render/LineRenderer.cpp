/*
 * Stores a polyline's points and turns them into coloured triangles. LineTriangles takes the
 * points through WorldPoint, drops repeats, measures the length along the line, offsets each point
 * to both sides and joins the pairs into triangles. Its buffers live in the caller's LineMesh and
 * are overwritten by each call.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
  // A negative count would become a huge size after the cast, so it is raised to 0 first.
  positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions[static_cast<std::size_t>(index)];
}

glm::vec2 LineRenderer::WorldPoint(std::size_t index) const {
  const glm::vec3& p = positions[index];
  glm::vec3 w = useWorldSpace ? p : transform().TransformPoint(p);
  return {w.x, w.y};
}

std::vector<glm::vec2> LineRenderer::WorldPoints() const {
  std::vector<glm::vec2> out;
  out.reserve(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) out.push_back(WorldPoint(i));
  return out;
}

namespace {
glm::vec2 Normal(glm::vec2 from, glm::vec2 to) {
  // The points must differ, since a zero vector cannot be normalized. The result points to the
  // left of the direction: (1, 0) gives (0, 1).
  glm::vec2 d = glm::normalize(to - from);
  return {-d.y, d.x};
}
}

void LineTriangles(const LineRenderer& line, LineMesh& mesh) {
  std::vector<glm::vec2>& points = mesh.points;
  std::vector<ColorVertex>& out = mesh.triangles;
  points.clear();
  out.clear();
  for (std::size_t i = 0; i < line.positions.size(); ++i) {
    glm::vec2 p = line.WorldPoint(i);
    if (points.empty() || glm::distance(points.back(), p) > 1e-6f)
      points.push_back(p);  // repeats have no direction
  }
  if (line.loop && points.size() > 2 && glm::distance(points.front(), points.back()) > 1e-6f)
    points.push_back(points.front());
  if (points.size() < 2) return;
  // A closed line repeats its first point at the end, so a triangle has 4 points here. With fewer
  // there is no area to go round, and the ends are treated as open.
  bool closed = line.loop && points.size() > 3;

  std::vector<float>& along = mesh.along;
  along.assign(points.size(), 0.0f);
  for (std::size_t i = 1; i < points.size(); ++i)
    along[i] = along[i - 1] + glm::distance(points[i - 1], points[i]);
  float total = along.back();

  // Two vertices per point, on either side, offset along the mitre of the neighbouring segments.
  std::vector<ColorVertex>&left = mesh.left, &right = mesh.right;
  left.resize(points.size());
  right.resize(points.size());
  std::size_t last = points.size() - 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    glm::vec2 n;
    bool atEnd = i == 0 || i == last;
    if (atEnd && !closed) {
      n = i == 0 ? Normal(points[0], points[1]) : Normal(points[last - 1], points[last]);
    } else {
      // At the seam the first and last points coincide, so the neighbours are taken from beyond
      // the duplicate; both ends then get matching offsets.
      glm::vec2 before = i == 0 ? points[last - 1] : points[i - 1];
      glm::vec2 after = i == last ? points[1] : points[i + 1];
      glm::vec2 n1 = Normal(before, points[i]), n2 = Normal(points[i], after);
      glm::vec2 sum = n1 + n2;
      // When the line turns straight back the two normals cancel and their sum has no direction,
      // so the first one is used.
      n = glm::length(sum) < 1e-4f ? n1 : glm::normalize(sum);
      float cosHalf = std::max(glm::dot(n, n1), 0.5f);  // limits the mitre at sharp turns to 2 × width
      // Lengthening the offset keeps the segments at full width: at a right angle the cosine is
      // 0.707 and the offset grows to 1.414 half widths.
      n /= cosHalf;
    }
    // Measured by length, not by point number: points at distances 0, 1 and 4 give the middle one
    // 0.25, so widths 0.1 to 0.5 make it 0.2 wide.
    float t = total > 0.0f ? along[i] / total : 0.0f;
    float half = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
    Color c = Lerp(line.startColor, line.endColor, t);
    left[i] = {points[i] + n * half, c};
    right[i] = {points[i] - n * half, c};
  }
  out.reserve(last * 6);
  for (std::size_t i = 0; i < last; ++i) {
    // Each segment is a quad cut along the diagonal from right[i] to left[i + 1], giving six
    // vertices.
    out.insert(out.end(), {left[i], right[i], left[i + 1]});
    out.insert(out.end(), {right[i], right[i + 1], left[i + 1]});
  }
}

std::vector<ColorVertex> LineTriangles(const LineRenderer& line) {
  LineMesh mesh;
  LineTriangles(line, mesh);
  // A member of a local is not moved implicitly on return, so without std::move the vector would
  // be copied.
  return std::move(mesh.triangles);
}

}
