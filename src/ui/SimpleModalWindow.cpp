/*
 * Registers SimpleModalWindow as a component and declares the template that its Create copies at
 * run time.
 */
#include "ui/SimpleModalWindow.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

EMBER_COMPONENT(SimpleModalWindow);

namespace {
[[maybe_unused]] const bool templateNeeded = ember::Content::AddNeededTemplate<SimpleModalWindow>(
    "resources/Modal Windows/SimpleModalWindow.json", "SimpleModalWindow::Create");
}
