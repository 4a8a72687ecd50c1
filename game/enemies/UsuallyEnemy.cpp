// The common enemy's data: the walk-up enemy's fields and operations, nothing of its own.
#include "game/enemies/UsuallyEnemy.h"

#include "engine/core/Fields.h"

namespace fw::game {

void UsuallyEnemy::Describe(TypeBuilder<UsuallyEnemy>& t) {
  DescribeWalkUp(t);
}

}  // namespace fw::game
