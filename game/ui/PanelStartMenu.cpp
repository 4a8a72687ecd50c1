// Start menu button wiring.
#include "game/ui/PanelStartMenu.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/PanelButtons.h"
#include "game/ui/UIManager.h"

namespace fw::game {

// Keeps the start button subscribed from OnStart to OnDestroyed and turns its press into a switch
// to the Play state; the listener id saved by the first is what the second needs to unsubscribe.
void PanelStartMenu::Describe(TypeBuilder<PanelStartMenu>& t) {
  t.Field("panel", &PanelStartMenu::panel, "The panel it drives")
      .Field("buttonStart", &PanelStartMenu::buttonStart, "The start button")
      .Op("HandleButtonStartClick", &PanelStartMenu::HandleButtonStartClick,
          "The start button's press: play begins");
}

void PanelStartMenu::OnStart() {
  listener_ = SubscribeClick(*this, buttonStart, &PanelStartMenu::HandleButtonStartClick);
  world().time.timeScale = 1;
}

void PanelStartMenu::OnDestroyed() {
  UnsubscribeClick(buttonStart, listener_);
}

void PanelStartMenu::HandleButtonStartClick() {
  // SetCurState returns early when Play is already current, so a repeated press does not open the
  // progress panel again.
  if (UIManager* ui = UIManager::Of(world()))
    ui->SetCurState(UIManager::State::Play);
  else
    Log::Warning(DebugName() + ": no UIManager in the scene");
}

}  // namespace fw::game
