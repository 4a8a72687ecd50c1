// The common enemy (tag "UsuallyEnemy"): the shared enemy body with the walk-up and fight
// cycle, and nothing of its own; it never gets up again once knocked down.
#pragma once

#include "game/enemies/WalkUpEnemy.h"

namespace fw::game {

class UsuallyEnemy final : public WalkUpEnemy {
 public:
  static constexpr const char* TypeName = "UsuallyEnemy";
  static void Describe(TypeBuilder<UsuallyEnemy>& t);
};

}  // namespace fw::game
