// The super punch meter (the object tagged "SuperPunch"): every enemy death fills it; once full
// its button fires the super punch, which slows time down until the fists' blow lands. While
// its object is active it owns the game's time scale.
#pragma once

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/Image.h"
#include "game/player/SettingsProject.h"

namespace fw::game {

class SuperPunch final : public Component {
 public:
  static constexpr const char* TypeName = "SuperPunch";
  /// The time scale while a super punch is under way.
  static constexpr float kSlowMotion = 0.078f;
  /// Deaths drained per second of scaled time while the blow is under way.
  static constexpr float kDrainPerSecond = 50;
  /// Scaled seconds the meter is held empty after firing.
  static constexpr float kHoldAfterFiring = 2;

  /// The meter of `world` while its object is shown, else null: a hidden meter neither fills
  /// nor fires.
  static SuperPunch* Shown(const World& world);
  /// The meter of `world`, shown or hidden (the one that was created last), or null.
  static SuperPunch* Of(const World& world);

  std::shared_ptr<const SettingsProject> settingsProject;
  /// Deaths that fill the meter (from the settings, on start).
  float needDeath = 0;
  /// Deaths collected; enemies add 1 each as they go down. Between 0 and `needDeath` after
  /// every frame.
  float currentDeath = 0;
  /// The meter's picture: its fill amount shows the charge.
  Ref<Image> processing;
  Ref<AudioSource> sound;

 private:
  float step = 0;

 public:
  /// A super punch is under way: slow motion and drain. The landing blow clears it.
  bool punch = false;
  /// A fire extinguisher's slow motion runs: the meter leaves the time scale alone.
  bool boom = false;

 private:
  /// Held empty after firing until OffUse.
  bool use = false;

 public:
  /// Bumped by the double enemy at each final knock-out; kept between 0 and 3.
  int check = 0;

  static void Describe(TypeBuilder<SuperPunch>& t);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  /// The button: fires the super punch when the meter is full.
  void Punch();
  /// The meter is full (the button would fire).
  bool Ready() const { return currentDeath >= needDeath && needDeath > 0; }
  /// 0..1, as the meter shows it.
  float Charge() const { return needDeath > 0 ? currentDeath / needDeath : 0; }

 private:
  void Sound();
  void OffUse();
};

}  // namespace fw::game
