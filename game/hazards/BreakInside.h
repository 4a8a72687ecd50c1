// A breakable object inside the building (a vase, a glass case): it shatters on the first
// contact, throws a few pieces and is cleared away 8 s later.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw::game {

class BreakInside final : public Hazard {
 public:
  static constexpr const char* TypeName = "BreakInside";
  /// While the object still shows.
  bool Armed() const override;
  /// Seconds from the break to the object's removal.
  static constexpr float kRemoveAfter = 8;
  /// Debris pieces thrown at the break (borrowed from the destruction kit's pool).
  static constexpr int kPieces = 6;

  /// Shatter sound.
  Ref<AudioSource> sound;

 private:
  bool use = false;

 public:
  static void Describe(TypeBuilder<BreakInside>& t);

  void OnContactBegin(const Contact& contact) override;

 private:
  friend struct BreakProbe;
};

}  // namespace fw::game
