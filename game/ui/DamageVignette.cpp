// The last-hit throb of the damage overlay.
#include "game/ui/DamageVignette.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/player/GamePlay.h"
#include "game/ui/AimCue.h"

namespace fw::game {

void DamageVignette::Describe(TypeBuilder<DamageVignette>& t) {
  t.Field("group", &DamageVignette::group, "The group whose alpha throbs (the overlay's own)")
      .Field("restAlpha", &DamageVignette::restAlpha,
             "The group's alpha while the player is not one hit from death");
}

float DamageVignette::AlphaFor(int damage, int health, double seconds, float restAlpha) {
  if (health <= 1 || damage != health - 1) return restAlpha;
  // About two beats a second, between a little under rest and full.
  float beat = 0.5f + 0.5f * float(std::sin(seconds * 12.0));
  return restAlpha * 0.7f + (1.0f - restAlpha * 0.7f) * beat;
}

void DamageVignette::OnLateFrame() {
  if (!group) return;
  GamePlay* play = GamePlay::Current(world());
  if (!play) {
    group->alpha = restAlpha;
    return;
  }
  // Not over a panel's dimmed view (the won and failed panels, the settings).
  if (AimCue::PanelShown(world())) {
    group->alpha = 0;
    return;
  }
  group->alpha = AlphaFor(play->damage, play->playerHealth, world().time.unscaledTime, restAlpha);
}

}  // namespace fw::game
