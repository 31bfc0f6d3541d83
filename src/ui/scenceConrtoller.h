#pragma once
// Scene loading with a completion callback, for code that has no scene object of its own.

#include <functional>
#include <string>

#include "ui/singleton.h"

class scenceConrtoller : public singleton<scenceConrtoller> {
 public:
  /// Asks for scene `场景` to replace the current one at the end of this frame, then calls
  /// `事件` at once: the callback runs before the new scene's objects exist. A name that is no
  /// scene is logged as an error; nothing is loaded and `事件` is not called.
  void loadScence(const std::string& 场景, std::function<void()> 事件);
  /// Starts, on the sequence runner, an asynchronous load of scene `场景` (read on a worker);
  /// `事件` is called in the routine phase after the new scene has replaced the current one.
  /// Returns at once. A name that is no scene is logged as an error; `事件` is not called.
  void asyLoadScence(const std::string& 场景, std::function<void()> 事件);

 private:
  friend class singleton<scenceConrtoller>;
  scenceConrtoller() = default;
};
