// An object hanging on a wall (a picture, a clock, a shelf, a screen): it drops when an enemy's
// body enters it, or when a blast reaches it.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw {
class Collider;
}

namespace fw::game {

class WallObjects final : public Hazard {
 public:
  static constexpr const char* TypeName = "WallObjects";
  /// Until it has dropped.
  bool Armed() const override { return !dropped_; }

  static void Describe(TypeBuilder<WallObjects>&);

  void OnTriggerEnter(Collider& other) override;
  /// Falls: its box collider becomes solid and its body feels gravity. The blast calls it too.
  void Drop();
  bool dropped() const { return dropped_; }

 private:
  bool dropped_ = false;
};

}  // namespace fw::game
