// The failed panel's own component: its restart button is shown with the panel and offers an
// interstitial. Rebuilding the level (LevelManagement.RestartLevel) is bound to it in data.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/Panel.h"

namespace fw::game {

/// The failed panel: its restart button is shown again whenever the panel is, and offers an
/// interstitial.
class PanelFailed final : public Component {
 public:
  static constexpr const char* TypeName = "PanelFailed";
  static void Describe(TypeBuilder<PanelFailed>& t);

  void OnEnable() override;
  void OnStart() override;
  void OnDestroyed() override;
  void HandleButtonRestartClick();

 private:
  Ref<Panel> panel;
  Ref<Button> buttonRestart;
  ClickEvent::ListenerId listener_ = 0;
};

}  // namespace fw::game
