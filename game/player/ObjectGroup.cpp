// An enemy group: counting, polling and the release of the run.
#include "game/player/ObjectGroup.h"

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
      .Op("CheakEnemy", &ObjectGroup::CheakEnemy, "Counts the group's dead (once a second)")
      .Op("OffAttack", &ObjectGroup::OffAttack, "Releases the run once the group is dead");
}

EnemyBody* ObjectGroup::Member(Transform& child) {
  return EnemyBody::Of(child);
}

void ObjectGroup::OnCreate() {
  trans = Ref<Transform>(&transform());
  Invoke(&ObjectGroup::CheakEnemy, kPollInterval);
  for (int i = 0; i < trans->childCount(); ++i)
    if (Member(trans->GetChild(i))) ++allEnemy;
}

void ObjectGroup::OnFrame() {
  if (deadEnemy < allEnemy && trans->childCount() > 0) return;
  if (gp && !allEnemyIsDead) Invoke(&ObjectGroup::OffAttack, dopTime + kClosingDelay);
  allEnemyIsDead = true;
}

void ObjectGroup::CheakEnemy() {
  if (allEnemyIsDead) return;
  deadEnemy = 0;
  for (int i = 0; i < trans->childCount(); ++i)
    if (EnemyBody* enemy = Member(trans->GetChild(i)); enemy && enemy->CountsDead()) ++deadEnemy;
  Invoke(&ObjectGroup::CheakEnemy, kPollInterval);
}

void ObjectGroup::OffAttack() {
  if (gp) gp->AttackOff();
  dopTime = 0;
}

}  // namespace fw::game
