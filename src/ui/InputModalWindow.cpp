#include "ui/InputModalWindow.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(InputModalWindow);
EMBER_COMPONENT(myInputModalWindows);

namespace {
const bool registered =
    ember::UiActions::Add("UI_InputFieldOKButton", &InputModalWindow::UI_InputFieldOKButton) &&
    ember::UiActions::Add("UI_InputFieldOKButton", &myInputModalWindows::UI_InputFieldOKButton);
}
