// A control or readout of the in-play screen (the pause button, the level number, the group
// dots): shown and live only while the run is on and no panel is over it, and kept clear of an
// ad strip at the top of the screen, however tall the strip is on this screen, and inside the
// screen's safe area.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw::game {

class HudItem final : public Component {
 public:
  static constexpr const char* TypeName = "HudItem";

  /// Canvas units left between the top of the free area (the ad strip's lower edge, the safe
  /// area's top) and the item's top.
  float bannerMargin = 10;

  static void Describe(TypeBuilder<HudItem>& t);
  void OnStart() override;
  void OnLateFrame() override;

  /// The run is on (started, not yet won or lost) and no panel but the in-play one shows.
  static bool InPlay(const World& world);

 private:
  void KeepOnFreeArea();
  bool started_ = false;
  Vec2 authored_{0};
};

}  // namespace fw::game
