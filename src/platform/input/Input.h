#pragma once
// The input module's public header: keys, the on-screen joystick and the input system.
// Backends (the window's event pump, headless test drivers) feed Keyboard and the pointer
// routing (platform/ui/PointerRouter.h); the game reads keys and joystick axes.

#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/input/VariableJoystick.h"
