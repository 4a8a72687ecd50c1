// An enemy group (its direct children are the enemies): counts them, looks every frame how
// many are dead, and releases the run controller that waits for it soon after all of them are.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class EnemyBody;
class GamePlay;

class ObjectGroup final : public Component {
 public:
  static constexpr const char* TypeName = "ObjectGroup";
  /// Real seconds from the group's completion to the release (fans add `dopTime`). Real
  /// seconds, so that an extinguisher's slow motion does not stretch the wait.
  static constexpr float kClosingDelay = 0.5f;
  /// The release never comes later than this many real seconds after the completion, however
  /// much time fans added: a cleared room does not hold the run up.
  static constexpr float kLongestWait = 0.7f;

  /// Enemies among the direct children, counted on creation (authored as 0).
  int allEnemy = 0;
  /// Enemies found dead at the last count (every frame).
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

  /// Real seconds from completion to release: the closing delay with the fans' extra time,
  /// at most kLongestWait.
  float ReleaseDelay() const;

  void OnCreate() override;
  void OnFrame() override;

 private:
  /// Real seconds left until the release; below 0 while none is due.
  float releaseIn = -1;

  void CheakEnemy();
  void OffAttack();
};

}  // namespace fw::game
