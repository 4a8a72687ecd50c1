// The advertising seam of the game panels.
#include "game/ui/PanelButtons.h"

#include "engine/core/World.h"

namespace fw::game {

// ---- The advertising seam. The advertising component is found by its type name and asked
// through its registered "Ad" operation, so the panels need nothing of its header. The first
// live one is the single instance: later ones destroy themselves.
void OfferInterstitial() {
  if (!World::HasCurrent()) return;
  for (Component* c : World::Current().allComponents()) {
    if (!c || c->destroyed() || c->type().name != "ADS" || c->gameObject().isTemplate() ||
        c->gameObject().destroying())
      continue;
    if (const Operation* ad = c->type().FindOp("Ad")) {
      ad->call(*c, OpArg{});
      return;
    }
  }
  Log::Warning("no advertising component (ADS) in the scene: no interstitial offered");
}

}  // namespace fw::game
