// The attribution connector: a connect on start and on each resume.
#include "game/services/AttributionManager.h"

#include "engine/attribution/Attribution.h"
#include "engine/core/Fields.h"
#include "game/services/ServicesSettings.h"

namespace fw::game {

void AttributionManager::Describe(TypeBuilder<AttributionManager>& t) {
  t.Op("ConnectAttribution", &AttributionManager::ConnectAttribution,
       "Connects to the attribution service with the account key of the services settings");
}

// Start and resume share one path: a launch followed by two trips to the background and back makes
// three connects.
void AttributionManager::OnStart() {
  ConnectAttribution();
}

void AttributionManager::OnPause(bool pauseStatus) {
  if (!pauseStatus) ConnectAttribution();
}

void AttributionManager::ConnectAttribution() {
  // The settings are built anew for each connect, so the key passed is the one in force at that
  // moment, not one kept from the start.
  attribution::Attribution::SharedInstance(world(), ServicesSettings::Of(world()).attributionKey)
      .Connect();
}

}  // namespace fw::game
