// The enemy kinds this folder holds, registered with the data loader.
#include "game/enemies/EnemyTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/DoubleEnemy.h"
#include "game/enemies/EnemyLooks.h"
#include "game/enemies/UsuallyEnemy.h"

namespace fw::game {

void RegisterEnemyTypes(Registry& r) {
  r.Add<UsuallyEnemy>();
  r.Add<DoubleEnemy>();
  r.Add<CupEnemy>();
  r.Add<CupByEnemy>();
  AddEnemyLooks();
}

}  // namespace fw::game
