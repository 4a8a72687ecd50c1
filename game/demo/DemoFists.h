// The demo scene's fists (on the object with their Animator): a key or the demo's button
// throws a punch by setting "IndexAnim" to 1, and the punch clip's own events log the blow and
// set it back to 0, the way the game's fight does without needing a level.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/input/Input.h"

namespace fw::game {

class DemoFists final : public Component {
 public:
  static constexpr const char* TypeName = "DemoFists";

  /// The fists' animator; empty: the one on this object.
  Ref<Animator> animator;
  /// The key that punches, by name ("Space", "P", "F5"...).
  std::string key = "Space";

  static void Describe(TypeBuilder<DemoFists>& t);

  void OnStart() override;
  void OnFrame() override;

  /// Starts a punch unless one is under way.
  void Punch();
  /// Clip event: the moment of impact.
  void Attack();
  /// Clip event: the end of the punch clip, back to the guard.
  void OffAttackHim();

  int punches() const { return punches_; }

 private:
  Animator* Anim();
  Key key_ = Key::Unknown;
  int punches_ = 0;
};

}  // namespace fw::game
