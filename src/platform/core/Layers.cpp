/*
 * Keeps layer names and a symmetric collision matrix in static storage, one 32-bit row per layer,
 * with names resolved to the indexes that select rows and bits.
 */
#include "platform/core/Layers.h"

namespace ember {

int Layers::NameToLayer(std::string_view name) {
  for (int i = 0; i < 32; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? names_[layer] : none;
}

void Layers::Define(int index, std::string name) {
  if (index >= 0 && index < 32) names_[index] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto n : names)
    if (int i = NameToLayer(n); i >= 0) mask |= 1u << i;
  return mask;
}

// Both rows change because Collide reads only row a. Both indexes must be 0 to 31.
void Layers::SetCollide(int a, int b, bool collide) {
  auto set = [collide](std::uint32_t& row, int bit) {
    row = collide ? row | (1u << bit) : row & ~(1u << bit);
  };
  set(matrix_[a], b);
  set(matrix_[b], a);
}

void Layers::Reset() {
  names_ = {};
  names_[0] = "Default";
  matrix_.fill(0xffffffffu);
}

}
