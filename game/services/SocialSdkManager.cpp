// The social service hook: stops and restarts game time around an overlay.
#include "game/services/SocialSdkManager.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::game {

void SocialSdkManager::Describe(TypeBuilder<SocialSdkManager>& t) {
  t.Op("OnHideGame", &SocialSdkManager::OnHideGame,
       "Game shown: time runs at scale 1 (whatever it was)");
}

void SocialSdkManager::OnHideGame(bool isGameShown) {
  world().time.timeScale = isGameShown ? 1.0f : 0.0f;
}

}  // namespace fw::game
