#pragma once
// Named layers (up to 32) and which pairs of layers collide. Set from the content's settings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ember {

class Layers {
 public:
  /// Index of a layer name, or -1.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  /// Defines layer `index` (0 ... 31) as `name`. Layer 0 is "Default" until renamed.
  static void Define(int index, std::string name);
  /// Bit mask of the named layers.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  /// Whether objects on layers a and b collide (all pairs do until told otherwise).
  static bool Collide(int a, int b) { return (matrix_[a] >> b) & 1u; }
  static void SetCollide(int a, int b, bool collide);
  static std::uint32_t CollisionMask(int layer) { return matrix_[layer]; }
  static void Reset();

 private:
  static inline std::array<std::string, 32> names_{"Default"};
  static inline std::array<std::uint32_t, 32> matrix_ = [] {
    std::array<std::uint32_t, 32> m{};
    m.fill(0xffffffffu);
    return m;
  }();
};

}
