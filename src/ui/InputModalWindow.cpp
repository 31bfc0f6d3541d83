/*
 * Registers the two input window classes with the engine, declares the template each one's Create
 * copies, and makes the confirm control's action callable on both.
 */
#include "ui/InputModalWindow.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

EMBER_COMPONENT(InputModalWindow);
EMBER_COMPONENT(myInputModalWindows);

namespace {
[[maybe_unused]] const bool templatesNeeded =
    ember::Content::AddNeededTemplate<InputModalWindow>("resources/Modal Windows/InputModalWindow.json",
                                                        "InputModalWindow::Create") &&
    ember::Content::AddNeededTemplate<myInputModalWindows>("resources/Modal Windows/myInputModalWindows.json",
                                                           "myInputModalWindows::Create");
}

namespace {
// Both classes register under one action name; && makes the second Add run only when the first
// returns true.
const bool registered =
    ember::UiActions::Add("UI_InputFieldOKButton", &InputModalWindow::UI_InputFieldOKButton) &&
    ember::UiActions::Add("UI_InputFieldOKButton", &myInputModalWindows::UI_InputFieldOKButton);
}
