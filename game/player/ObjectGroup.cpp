// An enemy group: counting, the look at its dead and the release of the run.
#include "game/player/ObjectGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/enemies/EnemyBody.h"
#include "game/player/GamePlay.h"

namespace fw::game {

void ObjectGroup::Describe(TypeBuilder<ObjectGroup>& t) {
  t.Field("allEnemy", &ObjectGroup::allEnemy,
          "Enemies among the direct children, counted on creation (authored as 0)")
      .Field("gp", &ObjectGroup::gp, "The run controller to release")
      .Field("dopTime", &ObjectGroup::dopTime,
             "Extra closing delay, added by fans that caught one of the group")
      .Op("CheakEnemy", &ObjectGroup::CheakEnemy, "Counts the group's dead (every frame)")
      .Op("OffAttack", &ObjectGroup::OffAttack, "Releases the run once the group is dead");
}

EnemyBody* ObjectGroup::Member(Transform& child) {
  return EnemyBody::Of(child);
}

float ObjectGroup::ReleaseDelay() const {
  return std::min(dopTime + kClosingDelay, kLongestWait);
}

void ObjectGroup::OnCreate() {
  trans = Ref<Transform>(&transform());
  for (int i = 0; i < trans->childCount(); ++i)
    if (Member(trans->GetChild(i))) ++allEnemy;
}

void ObjectGroup::OnFrame() {
  if (releaseIn >= 0) {
    // Counted in real time: a slow motion does not hold the run up for longer.
    releaseIn -= world().time.unscaledDeltaTime;
    if (releaseIn <= 0) {
      releaseIn = -1;
      OffAttack();
    }
  }
  // Counted every frame: a group noticed dead only at a poll once a second held a cleared
  // room up to a second longer.
  CheakEnemy();
  if (deadEnemy < allEnemy && trans->childCount() > 0) return;
  if (gp && !allEnemyIsDead) releaseIn = ReleaseDelay();
  allEnemyIsDead = true;
}

void ObjectGroup::CheakEnemy() {
  if (allEnemyIsDead) return;
  deadEnemy = 0;
  for (int i = 0; i < trans->childCount(); ++i)
    if (EnemyBody* enemy = Member(trans->GetChild(i)); enemy && enemy->CountsDead()) ++deadEnemy;
}

void ObjectGroup::OffAttack() {
  // Takes back the countEnemiesGroup increment Engage made for this group.
  if (gp) gp->AttackOff();
  dopTime = 0;
}

}  // namespace fw::game
