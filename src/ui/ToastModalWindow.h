#pragma once
// Toasts: windows that close by themselves `Delay` seconds (game time) after Show; a Delay of
// 0 or less keeps them until a button, or, when ignorable, the backdrop or Escape closes them.
// myToastModal always waits 3 s.

#include "ui/ModalWindow.h"

class ToastModalWindow : public ModalWindow<ToastModalWindow> {
 public:
  static constexpr const char* kClassName = "ToastModalWindow";

  template <class V>
  void Reflect(V& v) {
    ModalWindowBase::Reflect(v);
    v("iconImage", iconImage);
  }

  float Delay() const { return delay_; }
  ToastModalWindow& SetIcon(const ember::Sprite& icon);
  ToastModalWindow& SetDelay(float seconds);
  ToastModalWindow& Show() override;

 private:
  ember::Ref<ember::Image> iconImage;
  float delay_ = 3.0f;
};

class myToastModal : public ModalWindow<myToastModal> {
 public:
  static constexpr const char* kClassName = "myToastModal";

  template <class V>
  void Reflect(V& v) {
    ModalWindowBase::Reflect(v);
    v("rect", rect);
  }

  float Delay() const { return delay_; }
  myToastModal& Show() override;

 private:
  ember::Ref<ember::RectTransform> rect;  // set up in the template, used by no step
  float delay_ = 3.0f;
};
