// The won panel's own component: its next button offers an interstitial. Building the next
// level (LevelManagement.NextLevel) is bound to the button in data.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/Panel.h"

namespace fw::game {

/// The won panel: its next button offers an interstitial.
class PanelWin final : public Component {
 public:
  static constexpr const char* TypeName = "PanelWin";
  static void Describe(TypeBuilder<PanelWin>& t);

  void OnStart() override;
  void OnDestroyed() override;
  void HandleButtonNextClick();

 private:
  Ref<Panel> panel;
  Ref<Button> buttonNext;
  ClickEvent::ListenerId listener_ = 0;
};

}  // namespace fw::game
