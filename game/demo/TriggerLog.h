// The demo scene's stand-in for the run controller: the path's triggers call it by the same
// operation names a level uses, and it only writes each call to the log ("trigger:
// LookToward(Picture)"), so a person can watch a ride's triggers fire.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class TriggerLog final : public Component {
 public:
  static constexpr const char* TypeName = "TriggerLog";

  static void Describe(TypeBuilder<TriggerLog>& t);

  void LookToward(Transform* lookPoint);
  void StopLook();
  void ChangeSpeed(float speed);
  void WaitForKill(GameObject* group);
  void Finish();
  /// Calls made so far, as logged (without the "trigger: " prefix).
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  void Note(std::string call);
  std::vector<std::string> calls_;
};

}  // namespace fw::game
