/*
 * Switches its object off, and registers that action by name during static initialisation.
 */
#include "weapons/按时停止.h"

#include "platform/content/Reflect.h"
#include "platform/ui/UiEvent.h"

using namespace ember;

EMBER_COMPONENT(按时停止);

namespace {
[[maybe_unused]] const bool registered = UiActions::Add("立刻停止", &按时停止::立刻停止);
}

void 按时停止::立刻停止() {
  object().SetActive(false);
}
