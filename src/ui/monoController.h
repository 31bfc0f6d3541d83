#pragma once
// The sequence runner: lets plain singletons, which have no scene object of their own, run
// timed sequences. They run on the component `mono` of a hidden object "mono" that survives
// scene loads.

#include "platform/core/Engine.h"
#include "ui/singleton.h"

/// The runner component: no fields and no behaviour; it only owns the routines.
class mono : public ember::Component {};

class monoController : public singleton<monoController> {
 public:
  /// Starts `携程` on the runner: it runs at once to its first wait and resumes in the routine
  /// phase of later frames, whatever scene is loaded meanwhile. Main thread.
  ember::RoutineHandle 开启携程(ember::Routine 携程);

 private:
  friend class singleton<monoController>;
  monoController();
  /// The runner, made anew when its object is gone (a new engine, as between tests).
  ::mono& Runner();

  ember::Ref<::mono> mono;
};
