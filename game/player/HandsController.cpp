// The fists' relay of their clip events.
#include "game/player/HandsController.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/player/GamePlay.h"

namespace fw::game {

void HandsController::Describe(TypeBuilder<HandsController>& t) {
  t.Field("gp", &HandsController::gp, "The run controller")
      .Op("Attack", &HandsController::Attack, "Clip event \"Attack\": the moment of impact")
      .Op("OffAttackHim", &HandsController::OffAttackHim,
          "Clip event \"OffAttackHim\": the end of a punch clip");
}

// Can return null: GamePlay::Current passes over a controller being destroyed, which leaves `gp`
// empty, so the next event looks again.
GamePlay* HandsController::Run() {
  if (!gp || gp->gameObject().destroying()) gp = Ref<GamePlay>(GamePlay::Current(world()));
  return gp.get();
}

void HandsController::Attack() {
  if (GamePlay* play = Run()) play->Attack();
}

// After a hit, AfterHit's timer may have run OffAttackAnim already; `punch` is then false, and
// this second call just sets guard pose 3.
void HandsController::OffAttackHim() {
  if (GamePlay* play = Run()) play->OffAttackAnim();
}

}  // namespace fw::game
