#pragma once
// The four layers of the interface canvas, bottom to top.

#include <cstdint>

enum class UI_Layer : std::int32_t { Bot = 0, Mid = 1, Top = 2, Modal = 3 };
