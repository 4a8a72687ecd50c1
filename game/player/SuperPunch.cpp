// The super punch meter: fill, cap, drain, slow motion and firing.
#include "game/player/SuperPunch.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/player/GamePlay.h"

namespace fw::game {

void SuperPunch::Describe(TypeBuilder<SuperPunch>& t) {
  t.Field("settingsProject", &SuperPunch::settingsProject,
          "The tuning settings (deaths needed for a charge)")
      .Field("currentDeath", &SuperPunch::currentDeath, "Deaths collected")
      .Field("processing", &SuperPunch::processing,
             "The meter's picture: its fill amount shows the charge")
      .Field("sound", &SuperPunch::sound, "The sound of the meter's button")
      .Op("Punch", &SuperPunch::Punch, "The button: fires the super punch when the meter is full")
      .Op("Sound", &SuperPunch::Sound, "Plays the meter's sound")
      .Op("OffUse", &SuperPunch::OffUse, "Ends the meter's use: the super punch is over");
}

void SuperPunch::OnCreate() {
  // Found once, by the world, from here on: the enemies ask at every knock-out.
  world().SetInstance(*this);
}

void SuperPunch::OnStart() {
  // Hidden until play begins; the start of play shows it again.
  gameObject().SetActive(false);
  check = 0;
  static const SettingsProject fallback;
  const SettingsProject& s = settingsProject ? *settingsProject : fallback;
  needDeath = float(s.DeathForSuperPunch());
  step = 1.0f / float(s.DeathForSuperPunch());
}

void SuperPunch::OnFrame() {
  Time& time = world().time;
  // The fill shows this frame's deaths before the cap, so a meter pushed over full by several
  // deaths at once still reads full.
  if (processing) processing->SetFillAmount(step * currentDeath);
  if (currentDeath >= needDeath) currentDeath = needDeath;
  if (check > 3) check = 0;
  if (punch) {
    currentDeath = std::clamp(currentDeath - time.deltaTime * kDrainPerSecond, 0.0f, needDeath);
    time.timeScale = kSlowMotion;
    time.fixedDeltaTime = time.deltaTime;
  } else if (!boom) {
    time.timeScale = 1;
    time.fixedDeltaTime = time.deltaTime;
  }
  if (use && !punch) currentDeath = 0;
}

SuperPunch* SuperPunch::Of(const World& world) {
  return world.Instance<SuperPunch>();
}

SuperPunch* SuperPunch::Shown(const World& world) {
  SuperPunch* meter = Of(world);
  return meter && meter->gameObject().activeInHierarchy() ? meter : nullptr;
}

void SuperPunch::Punch() {
  if (needDeath > currentDeath) return;
  Invoke(&SuperPunch::OffUse, kHoldAfterFiring);
  punch = true;
  use = true;
  if (GamePlay* play = GamePlay::Current(world())) {
    play->superPunch = true;
    if (play->player)
      if (GameObject* effect = GamePlay::SuperPunchEffect(*play->player)) effect->SetActive(true);
  }
  Invoke(&SuperPunch::Sound, 0);
}

void SuperPunch::Sound() {
  if (sound) sound->Play();
}

void SuperPunch::OffUse() {
  use = false;
}

}  // namespace fw::game
