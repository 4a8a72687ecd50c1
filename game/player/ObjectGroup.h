// An enemy group (its direct children are the enemies): counts them, polls once a second how
// many are dead, and releases the run controller that waits for it once all of them are.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class EnemyBody;
class GamePlay;

class ObjectGroup final : public Component {
 public:
  static constexpr const char* TypeName = "ObjectGroup";
  /// Seconds between two polls of the dead.
  static constexpr float kPollInterval = 1;
  /// Seconds from the group's completion to the release (fans add `dopTime`).
  static constexpr float kClosingDelay = 0.5f;

  /// Enemies among the direct children, counted on creation (authored as 0).
  int allEnemy = 0;
  /// Enemies found dead at the last poll.
  int deadEnemy = 0;
  /// Every enemy is dead (or no child is left); never cleared.
  bool allEnemyIsDead = false;

 private:
  Ref<Transform> trans;

 public:
  /// The run controller to release; set by WaitForKill.
  Ref<GamePlay> gp;
  /// Extra closing delay, added by fans that caught one of the group.
  float dopTime = 0;

  static void Describe(TypeBuilder<ObjectGroup>& t);

  /// The enemy body of a direct child, by tag and component, or null.
  static EnemyBody* Member(Transform& child);

  void OnCreate() override;
  void OnFrame() override;

 private:
  void CheakEnemy();
  void OffAttack();
};

}  // namespace fw::game
