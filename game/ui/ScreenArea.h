// Where things may go on the screen. The safe area is the screen less what a phone's notch,
// rounded corners and system bars may cover; the ad strip takes a band across the top (or
// bottom). Controls and texts keep to the free area (the safe area less the strip); the 3D view
// is drawn edge to edge on the rest of the screen, so the strip never covers a head at the top
// of the view, and its middle (where every punch goes) is the middle of what the player sees.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

namespace fw {
class RectTransform;
}

namespace fw::game {

namespace screen {
/// The screen less its safe-area insets, in pixels (origin bottom left).
Rect Safe(const World& world);
/// The ad strip's rectangle on the screen while a banner shows; false while none does.
bool AdStrip(const World& world, Rect& strip);
/// Where controls and texts may go: the safe area less the ad strip's band.
Rect Free(const World& world);
/// Where the 3D view is drawn: the whole screen less the ad strip's band (from the strip to the
/// screen's edge behind it).
Rect View(const World& world);
/// How far `r` must move to lie inside `area`: the least way on each axis; along an axis on
/// which it is larger than the area, it is centred on the area.
Vec2 ShiftInside(const Rect& r, const Rect& area);
/// Puts the element `o` at its authored anchored position `authored`, moved the least way that
/// keeps it inside `area` (screen pixels). False if it has no rectangle to place.
bool KeepInside(GameObject& o, Vec2 authored, const Rect& area);
}  // namespace screen

/// On the interface root: each frame, the main camera draws to screen::View (so its projection
/// has that part's shape, and its centre ray lands in that part's middle), and the overlays that
/// frame the view (the damage glow, the hit flashes) are fitted to it.
class ViewArea final : public Component {
 public:
  static constexpr const char* TypeName = "ViewArea";

  /// Full-screen overlays of the 3D view, children of the interface root: fitted to the view.
  std::vector<Ref<RectTransform>> overlays;

  static void Describe(TypeBuilder<ViewArea>& t);
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void Apply();
};

}  // namespace fw::game
