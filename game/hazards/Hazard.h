// What a hazard is to the rest of the game: a component a knocked-out body sets off by flying
// into it while it stands armed. The autopilot's knock-out lines walk every hazard through this
// base, so a new hazard derives from it in its own file and nothing else lists it.
#pragma once

#include "engine/core/Component.h"

namespace fw {
class Collider;
}

namespace fw::game {

class Hazard : public Component {
 public:
  /// Whether a body knocked into it now would set it off (a running fan, an unbroken pane, a
  /// wall object still hanging). Armed by default.
  virtual bool Armed() const { return true; }
  /// What a flying body must meet to set it off: the object's first collider, or null.
  virtual Collider* Reach() const;
};

}  // namespace fw::game
