// A fan: while it runs its blades spin and its airflow shows; enemies standing in its volume are
// stopped and caught, and ragdoll limbs in it float up. Switched on by its button; it switches
// itself off after one run.
#pragma once

#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw {
class Collider;
}

namespace fw::game {

class Vent final : public Hazard {
 public:
  static constexpr const char* TypeName = "Vent";
  /// Only a running fan catches a body.
  bool Armed() const override { return work; }
  /// Upward impulse on a limb each physics step it stays in a running fan, and on entry.
  static constexpr float kLiftStay = 1.5f;
  static constexpr float kLiftEnter = 1.75f;
  /// Seconds a run adds to the closing delay of the group of the first enemy it catches.
  static constexpr float kDopTime = 1.0f;

  /// The fan is running.
  bool work = false;
  /// Spin of the blades, degrees per second about their own vertical axis.
  float speed = 720;
  /// The blades (the part that spins).
  Ref<Transform> vint;
  /// Airflow effect, shown only while the fan runs (its looping sound plays with it).
  Ref<GameObject> effects;
  /// Length of one run, seconds of scaled game time.
  float timeWork = 4;

 private:
  /// This run has already lengthened a group's closing delay.
  bool addDopTime = false;
  /// The run's clock has started (its first frame was seen).
  bool running_ = false;

 public:
  static void Describe(TypeBuilder<Vent>& t);

  void OnFrame() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerEnter(Collider& other) override;
  /// Ends the current run (a named delayed call of the fan's own).
  void OffWork();

 private:
  friend struct VentProbe;
};

}  // namespace fw::game
