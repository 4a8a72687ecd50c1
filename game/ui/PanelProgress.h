// The in-play progress panel's own component. Its behaviour lives on its children (the super
// punch meter and button).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/Panel.h"

namespace fw::game {

/// The in-play progress panel; behaviour lives on its children (the super punch meter).
class PanelProgress final : public Component {
 public:
  static constexpr const char* TypeName = "PanelProgress";
  static void Describe(TypeBuilder<PanelProgress>& t);

  Ref<Panel> panel;
};

}  // namespace fw::game
