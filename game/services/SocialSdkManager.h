// The hook for a social service. Nothing is connected to it yet; OnHideGame is the callback a
// social overlay would be given to hide and show the game.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class SocialSdkManager final : public Component {
 public:
  static constexpr const char* TypeName = "SocialSdkManager";

  static void Describe(TypeBuilder<SocialSdkManager>& t);

  void OnCreate() override {}

  /// Game shown: time runs at scale 1 (whatever it was); hidden: time stands still.
  void OnHideGame(bool isGameShown);
};

}  // namespace fw::game
