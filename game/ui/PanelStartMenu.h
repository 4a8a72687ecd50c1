// The start menu's own component: its start button enters the play state. Starting the run
// itself (UIManager.StartGame) and taking the menu off the screen are bound to the button in data.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/Panel.h"

namespace fw::game {

/// The start menu: its start button enters the play state.
class PanelStartMenu final : public Component {
 public:
  static constexpr const char* TypeName = "PanelStartMenu";
  static void Describe(TypeBuilder<PanelStartMenu>& t);

  /// Subscribes the start button and sets the time scale back to 1 (a level may have been left
  /// in slow motion).
  void OnStart() override;
  void OnDestroyed() override;
  void HandleButtonStartClick();

 private:
  Ref<Panel> panel;
  Ref<Button> buttonStart;
  ClickEvent::ListenerId listener_ = 0;
};

}  // namespace fw::game
