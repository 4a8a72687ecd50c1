// The walk-up and fight cycle: timed start, the walk, the stand at the target point and the
// punches at the player's captured position.
#include "game/enemies/WalkUpEnemy.h"

#include "engine/core/World.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"

namespace fw::game {

void WalkUpEnemy::OnPhysicsStep() {
  ApproachStep();
}

void WalkUpEnemy::StopWalkUp() {
  EnemyBody::StopWalkUp();
  CancelInvoke(&WalkUpEnemy::Go);
}

void WalkUpEnemy::ApproachStep() {
  // Scheduled again every step while engaged; only the first Go to arrive starts the walk.
  if (MayStartWalkUp()) Invoke(&WalkUpEnemy::Go, timeAttack);
  if (!go) return;
  Approach();
}

void WalkUpEnemy::Approach() {
  Vec3 here = trans->position();
  float toPlayer = glm::distance(here, playerPosition);
  if (targetPoint && !targetReached) {
    float toTarget = glm::distance(here, targetPointPosition);
    if (toTarget <= kReach) {
      if (toPlayer <= kReach) return FaceAndFight();
      if (toTarget <= kArrival) {
        // Arrived with the player out of reach. A fight that holds the run goes on at a
        // living player, or the enemy would stand engaged where it can never hit him; an
        // enemy of a fight the run passes through waits for the player to come by.
        if (!gp || gp->death || !GroupHoldsTheRun()) return Show(animIdle);
        targetReached = true;
        return;
      }
      Show(animRun);
      trans->SetPosition(
          math::MoveTowards(here, targetPointPosition, speed * world().time.fixedDeltaTime));
      return;
    }
    Show(animRun);
    return WalkTowards();
  }
  if (targetReached) FollowPlayer();
  if (glm::distance(here, playerPosition) <= kReach) return FaceAndFight();
  Show(gp && gp->death ? animIdle : animRun);
  WalkTowards();
}

bool WalkUpEnemy::GroupHoldsTheRun() const {
  GameObject* group = gameObject().parent();
  auto* og = group ? group->GetComponent<ObjectGroup>() : nullptr;
  return og && og->gp;
}

void WalkUpEnemy::FollowPlayer() {
  // Where the player is now: he may have moved on since the walk-up began.
  if (gp && gp->transPlayer && !gp->death) playerPosition = gp->transPlayer->position();
}

void WalkUpEnemy::WalkTowards() {
  bool toTarget = targetPoint && !targetReached;
  Vec3 goal = toTarget ? targetPointPosition : playerPosition;
  trans->LookAt(toTarget ? targetPoint->position() : playerPosition);
  LevelHeading();
  trans->SetPosition(
      math::MoveTowards(trans->position(), goal, speed * world().time.fixedDeltaTime));
}

void WalkUpEnemy::LevelHeading() {
  trans->SetRotation(math::Euler(0, trans->localEulerAngles().y, 0));
}

void WalkUpEnemy::FaceAndFight() {
  trans->LookAt(playerPosition);
  LevelHeading();
  if (punch) return;
  Show(animIdle);
  if (gp && !gp->death) Invoke(&WalkUpEnemy::Fight, timePunch);
  // Also without a Fight: an enemy that reaches a dead player only stands.
  punch = true;
}

void WalkUpEnemy::Go() {
  if (go) return;
  gp = Ref<GamePlay>(FindGamePlay());
  if (gp && gp->transPlayer) playerPosition = gp->transPlayer->position();
  anim = Ref<ClipPlayer>(gameObject().GetComponent<ClipPlayer>());
  go = true;
}

void WalkUpEnemy::Fight() {
  if (glm::distance(trans->position(), playerPosition) > kReach) return;
  if (!gp || gp->damage >= gp->playerHealth) return;
  CancelInvoke(&WalkUpEnemy::Fight);
  Show(animPunch);
  // A body that is down shows no punch, so it makes no swish either.
  if (audioSwing && !death && anim && anim->enabled()) audioSwing->Play();
  Invoke(&WalkUpEnemy::Fight, timePunch + kExtraPunchPause);
  Invoke(&WalkUpEnemy::OffPunchAnim, kPunchClipTime);
}

void WalkUpEnemy::OffPunchAnim() {
  CancelInvoke(&WalkUpEnemy::OffPunchAnim);
  Show(animIdle);
  punch = false;
}

void WalkUpEnemy::Attack() {
  if (!gp) return;
  gp->HitFrom(1, transform());
  RunTotals::Of(world()).PlayerHit(type().name);
  if (gp->death) gp->LookToward(trans.get());
}

}  // namespace fw::game
