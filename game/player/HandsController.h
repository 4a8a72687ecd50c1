// The fists' relay (on the object tagged "Hand"): passes the punch clips' impact and end events
// on to the run controller of the level being played.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class GamePlay;

class HandsController final : public Component {
 public:
  static constexpr const char* TypeName = "HandsController";

  /// The run controller. The fists outlive the level copies, so when it is empty or going away
  /// the current one is looked up at the event.
  Ref<GamePlay> gp;

  static void Describe(TypeBuilder<HandsController>& t);

  /// Clip event "Attack": the moment of impact.
  void Attack();
  /// Clip event "OffAttackHim": the end of a punch clip.
  void OffAttackHim();

 private:
  GamePlay* Run();
};

}  // namespace fw::game
