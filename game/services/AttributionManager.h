// Tells the attribution service of every app start and every return to the foreground.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class AttributionManager final : public Component {
 public:
  static constexpr const char* TypeName = "AttributionManager";

  static void Describe(TypeBuilder<AttributionManager>& t);

  void OnStart() override;
  /// Connects when the app comes back (`pauseStatus` false); going away makes no connect.
  void OnPause(bool pauseStatus) override;

  /// Connects to the attribution service with the account key of the services settings.
  void ConnectAttribution();
};

}  // namespace fw::game
