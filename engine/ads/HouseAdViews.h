// How house ads look: the banner strip and the interstitial panel, built from interface
// components in their own top canvases above everything the game draws.
#pragma once

#include <functional>

#include "engine/ads/AdTypes.h"
#include "engine/core/Ref.h"

namespace fw {
class World;
class GameObject;
}  // namespace fw

namespace fw::ads {

/// Canvas orders: above every panel of the game; the interstitial above the banner.
constexpr int kBannerSortingOrder = 30000;
constexpr int kInterstitialSortingOrder = 31000;

/// A strip across the top or bottom of the screen at full width (inside the safe area), with an
/// "AD" badge and the label. Kept across scene changes.
GameObject& BuildBannerStrip(World& world, const HouseAdSettings& settings, AdPosition position);
/// Keeps the strip of `root` (a banner from BuildBannerStrip) inside the screen's safe area,
/// its colour carried on to the screen's edge over the inset.
void FitBannerStrip(const World& world, GameObject& root, AdPosition position);

struct InterstitialPanel {
  Ref<GameObject> root;
  Ref<GameObject> closeButton;
};
/// A full-screen panel that takes every pointer, with a title, a line of text and a close
/// button that calls `onClose`. Kept across scene changes.
InterstitialPanel BuildInterstitialPanel(World& world, const HouseAdSettings& settings,
                                         std::function<void()> onClose);

}  // namespace fw::ads
