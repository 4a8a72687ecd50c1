// The meter's "ready" chime and the button's swell while it is full.
#include "game/player/MeterChime.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::game {

void MeterChime::Describe(TypeBuilder<MeterChime>& t) {
  t.Field("meter", &MeterChime::meter, "The super punch meter it listens to")
      .Field("sound", &MeterChime::sound, "The chime played when the meter fills");
}

void MeterChime::OnLateFrame() {
  if (!meter) return;
  bool full = meter->needDeath > 0 && meter->currentDeath >= meter->needDeath && !meter->punch;
  if (full && !full_ && sound) sound->Play();
  full_ = full;
  // While full the button breathes, so a player sees it is ready without reading it.
  swell_ = full ? swell_ + world().time.unscaledDeltaTime : 0;
  float s = full ? 1.0f + 0.08f * float(std::sin(swell_ * 7.0f)) : 1.0f;
  transform().SetLocalScale({s, s, 1});
}

}  // namespace fw::game
