// Progress panel registration.
#include "game/ui/PanelProgress.h"

#include "engine/core/Fields.h"

namespace fw::game {

void PanelProgress::Describe(TypeBuilder<PanelProgress>& t) {
  t.Field("panel", &PanelProgress::panel, "The panel it drives");
}

}  // namespace fw::game
