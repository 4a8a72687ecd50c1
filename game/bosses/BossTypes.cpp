// The bosses this folder holds, registered with the data loader.
#include "game/bosses/BossTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "game/bosses/BossModels.h"
#include "game/bosses/Chicken.h"
#include "game/bosses/ChickenBoss.h"
#include "game/bosses/UsuallyBoss.h"

namespace fw::game {

void RegisterBossTypes(Registry& r) {
  r.Add<UsuallyBoss>();
  r.Add<ChickenBoss>();
  r.Add<Chicken>();
  AddBossModels();
}

}  // namespace fw::game
