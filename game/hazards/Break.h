// A glass pane (a window to the outside): the first body that strikes it shatters it into
// shards; a double enemy whose limb passes through it dies outright, and a body flying out
// through the broken pane is heard going.
#pragma once

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw {
class BoxCollider;
class Collider;
}  // namespace fw

namespace fw::game {

class SettingsProject;

class Break final : public Hazard {
 public:
  static constexpr const char* TypeName = "Break";
  /// While the pane still shows.
  bool Armed() const override;
  /// Seconds after the shatter in which a body passing through is still part of the blow.
  static constexpr float kFlyWindow = 0.1f;
  /// Seconds the shards stay.
  static constexpr float kShardsLife = 3;
  /// Shards a pane breaks into (borrowed from the destruction kit's pool).
  static constexpr int kShards = 12;

  /// Source of the distance the second sound is heard up to.
  std::shared_ptr<const SettingsProject> settingsProject;
  /// Shatter sound.
  Ref<AudioSource> sound;
  /// A body flying out through the broken pane.
  Ref<AudioSource> soundFly;
  /// Second sound started at the shatter (the street outside).
  Ref<AudioSource> soundCity;
  /// The pane's solid collider and its trigger volume. Left empty, they are the first solid and
  /// the first trigger box collider of the pane's own object.
  Ref<BoxCollider> bc;
  Ref<BoxCollider> bcT;

 private:
  bool use = false;
  bool fly = false;

 public:
  static void Describe(TypeBuilder<Break>& t);

  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnTriggerEnter(Collider& other) override;
  void OffFly();

 private:
  friend struct BreakProbe;
  void Shatter(const Contact& contact);
};

}  // namespace fw::game
