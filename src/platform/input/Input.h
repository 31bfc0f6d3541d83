#pragma once
// The input module's public header: keys, a gamepad, the on-screen joystick, button
// navigation without a pointer and the input system.
// Backends (the window's event pump, headless test drivers) feed Keyboard and the pointer
// routing (platform/ui/PointerRouter.h); the game reads keys and joystick axes.

#include "platform/input/Gamepad.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/input/UiNavigator.h"
#include "platform/input/VariableJoystick.h"
