#pragma once
// CanvasGroup: fades a UI tree as one. ShowHideAnimation: a window's show and hide, played from
// a bool parameter of the Animator on its object.
//
//   { "type": "Animator" }, { "type": "CanvasGroup", "alpha": 0 },
//   { "type": "ShowHideAnimation", "group": "#Window:CanvasGroup", "scaled": "#Window/Panel" }
//
// Setting the Animator's "Visible" to true fades the group in and scales `scaled` up to 1;
// false fades it out and shrinks it to hiddenScale. Both take `duration` seconds of real time
// (menus are shown while the run is paused), eased out.
//
// FadeAnimation: a fade image between screens, played from the bool parameters "fadein" (the
// group's alpha rises to 1: the screen goes dark) and "fadeout" (it falls to 0) of the Animator
// on its object.
//
//   { "type": "Animator" }, { "type": "CanvasGroup", "alpha": 0 },
//   { "type": "FadeAnimation", "group": "#Fade:CanvasGroup" }
//
// SlideIn: each time its object is switched on, its RectTransform comes from `offset` away to
// where content placed it, in `duration` seconds of real time, eased out.

#include <string>

#include <glm/vec2.hpp>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {

class CanvasGroup : public Component {
 public:
  /// 0 (invisible) … 1: multiplies the alpha of every Graphic on this object and below.
  float alpha = 1.0f;

  template <class V>
  void Reflect(V& v) {
    v("alpha", alpha, Between(0, 1));
  }
};

/// The product of the alphas of the CanvasGroups on `object` and its ancestors (1 without any).
float GroupAlphaOf(const SceneObject& object);

class ShowHideAnimation : public Component {
 public:
  /// The Animator's bool parameter that says whether the object is shown.
  std::string parameter = "Visible";
  /// Seconds of real time from hidden to shown and back.
  float duration = 0.25f;
  /// Scale of `scaled` when hidden.
  float hiddenScale = 0.85f;
  Ref<CanvasGroup> group;
  /// The object scaled about its pivot (a window's panel); null: none.
  Ref<SceneObject> scaled;

  template <class V>
  void Reflect(V& v) {
    v("parameter", parameter);
    v("duration", duration, AtLeast(0, 60));
    v("hiddenScale", hiddenScale, AtLeast(0, 100));
    v("group", group);
    v("scaled", scaled);
  }

  void OnEnable() override;
  void Update() override;

  /// 0 hidden … 1 shown, before easing.
  float shown() const { return shown_; }
  /// True while moving towards the parameter's value.
  bool isPlaying() const;

 private:
  bool Target() const;
  void Apply();
  float shown_ = 0.0f;
};

class FadeAnimation : public Component {
 public:
  /// Seconds from clear to dark and back, in scaled time.
  float duration = 1.0f;
  Ref<CanvasGroup> group;

  template <class V>
  void Reflect(V& v) {
    v("duration", duration, AtLeast(0, 60));
    v("group", group);
  }

  void Update() override;
};

class SlideIn : public Component {
 public:
  /// Where the slide starts, from the resting place, in the parent's units.
  glm::vec2 offset{0.0f, -400.0f};
  float duration = 0.25f;

  template <class V>
  void Reflect(V& v) {
    v("offset", offset, Between(-1e5, 1e5));
    v("duration", duration, AtLeast(0, 60));
  }

  void OnEnable() override;
  void Update() override;
  bool isPlaying() const { return elapsed_ < duration; }

 private:
  void Apply();
  bool haveRest_ = false;
  glm::vec2 rest_{0.0f};
  float elapsed_ = 0.0f;
};

}
