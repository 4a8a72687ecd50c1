// A control or readout of the in-play screen (the pause button, the level number, the group
// dots): shown and live only while the run is on and no panel is over it, and kept clear of an
// ad strip at the top of the screen, however tall the strip is on this screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw::game {

class HudItem final : public Component {
 public:
  static constexpr const char* TypeName = "HudItem";

  /// Canvas units left between the ad strip's lower edge and the item's top.
  float bannerMargin = 10;

  static void Describe(TypeBuilder<HudItem>& t);
  void OnStart() override;
  void OnLateFrame() override;

  /// The run is on (started, not yet won or lost) and no panel but the in-play one shows.
  static bool InPlay(const World& world);
  /// The top of the ad strip's lower edge, in screen pixels (origin bottom left), while a strip
  /// is shown at the top of the screen; none otherwise.
  static bool TopStripEdge(const World& world, float& edge);

 private:
  void KeepBelowStrip();
  bool started_ = false;
  float authoredY_ = 0;
};

}  // namespace fw::game
