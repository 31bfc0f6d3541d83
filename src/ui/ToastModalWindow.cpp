/*
 * Registers the two toast classes with their templates and gives Show a timed close: the base Show
 * opens the window, then a positive delay starts a routine that waits and calls Close.
 */
#include "ui/ToastModalWindow.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

EMBER_COMPONENT(ToastModalWindow);
EMBER_COMPONENT(myToastModal);

namespace {
[[maybe_unused]] const bool templatesNeeded =
    ember::Content::AddNeededTemplate<ToastModalWindow>("resources/Modal Windows/ToastModalWindow.json",
                                                        "ToastModalWindow::Create") &&
    ember::Content::AddNeededTemplate<myToastModal>("resources/Modal Windows/myToastModal.json",
                                                    "myToastModal::Create");
}

namespace {

template <class W>
ember::Routine CloseAfter(W& window, float seconds) {
  co_await ember::WaitForSeconds{seconds};
  window.Close();
}

template <class W>
void ScheduleClose(W& window, float delay) {
  // The delay is copied when Show runs, so a later SetDelay does not move a close already
  // scheduled. With 0 or less no routine starts.
  if (delay > 0.0f) ember::StartRoutine(window, CloseAfter(window, delay));
}

}

ToastModalWindow& ToastModalWindow::SetIcon(const ember::Sprite& icon) {
  if (ember::Image* image = iconImage.get()) image->sprite = icon;
  return *this;
}

ToastModalWindow& ToastModalWindow::SetDelay(float seconds) {
  delay_ = seconds;
  return *this;
}

ToastModalWindow& ToastModalWindow::Show() {
  ModalWindow::Show();
  ScheduleClose(*this, delay_);
  return *this;
}

myToastModal& myToastModal::Show() {
  ModalWindow::Show();
  ScheduleClose(*this, delay_);
  return *this;
}
