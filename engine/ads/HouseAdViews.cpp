// The look of the house ads. Both canvases lay out in density-independent units: the screen is
// taken to be 360 units wide, as a typical phone is in dp, so strips and buttons keep their
// proportions on any window.
#include "engine/ads/HouseAdViews.h"

#include "engine/ads/BannerView.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fw::ads {
namespace {

// Builds the two house ad canvases from plain interface components and hands the resulting objects
// to the caller, who must destroy them. Both builders start from TopCanvas and lay their pieces
// out through Place, which also adds each piece's RectTransform. The banner ends its build in
// FitBannerStrip, which BannerView runs again on each Advance, so a shown strip follows changing
// insets; the interstitial reads the insets once, while it is built. FitBannerStrip finds its
// pieces by the names "Strip" and "Edge", so those strings must stay the same in both functions.
constexpr float kUnitsWide = 360;
constexpr Color kStripColor{0.10f, 0.11f, 0.16f, 0.97f};
constexpr Color kBadgeColor{1.0f, 0.80f, 0.15f, 1};
constexpr Color kInk{0.10f, 0.11f, 0.16f, 1};
constexpr Color kBackdrop{0.04f, 0.04f, 0.07f, 0.96f};
constexpr Color kCardColor{0.17f, 0.19f, 0.28f, 1};

// The canvas outlives scene changes, so no scene load clears it away: BannerView and
// InterstitialAd destroy it themselves.
GameObject& TopCanvas(World& world, const char* name, int order) {
  GameObject& o = world.CreateObject(name);
  o.AddComponent<RectTransform>();
  auto& c = o.AddComponent<Canvas>();
  c.sortingOrder = order;
  c.referenceResolution = {kUnitsWide, kUnitsWide * 16 / 9};
  // Zero makes the scale follow the width alone: a screen 1080 pixels wide gets 3 pixels per unit,
  // whatever its height.
  c.matchWidthOrHeight = 0;
  world.KeepAcrossScenes(o);
  return o;
}

// The size is added to the span between the anchors. With equal anchors it is the plain size; with
// anchors at 0 and 1 it is the difference from the parent, so -68 means 68 units narrower.
RectTransform& Place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

Text& Label(World& world, GameObject& parent, const char* name, const std::string& text, float size,
            Color color) {
  GameObject& o = world.CreateObject(name, &parent.transform());
  Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  // The text lets pointers through to whatever lies under it.
  t.raycastTarget = false;
  return t;
}

// A 1080 by 1920 screen gives 1920 * 360 / 1080 = 640 units. A width of zero gives the same 640,
// which avoids a division by zero.
float ScreenHeightInUnits(const World& world) {
  if (world.screenSize.x <= 0) return kUnitsWide * 16 / 9;
  return float(world.screenSize.y) * kUnitsWide / float(world.screenSize.x);
}

}  // namespace

GameObject& BuildBannerStrip(World& world, const HouseAdSettings& settings, AdPosition position) {
  GameObject& root = TopCanvas(world, "HouseAd Banner", kBannerSortingOrder);
  // The height is chosen once, here: 640 units give a strip of 50. FitBannerStrip later changes
  // only the strip's width and position.
  float h = SmartBannerHeight(ScreenHeightInUnits(world));
  bool top = position == AdPosition::Top;
  // Between the strip and the screen's edge, under a notch or a system bar: the strip's colour,
  // so the bar reads as one from the edge down.
  GameObject& edge = world.CreateObject("Edge", &root.transform());
  // Starts with no height; FitBannerStrip gives it the inset's. The pivot lies on the screen's
  // edge, so the piece grows inwards from there.
  Place(edge, {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f}, {0, 0},
        {0, 0});
  edge.AddComponent<Image>().color = kStripColor;
  GameObject& strip = world.CreateObject("Strip", &root.transform());
  Place(strip, {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f}, {0, 0},
        {0, h});
  strip.AddComponent<Image>().color = kStripColor;

  GameObject& badge = world.CreateObject("Badge", &strip.transform());
  Place(badge, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {30, 18});
  auto& b = badge.AddComponent<Image>();
  b.shape = ImageShape::Rounded;
  b.cornerRadius = 5;
  b.color = kBadgeColor;
  b.raycastTarget = false;
  Label(world, badge, "Text", "AD", 12, kInk);

  GameObject& label = world.CreateObject("Label", &strip.transform());
  // Shrinking by 68 and shifting by 24 leaves 34 + 24 = 58 units free on the left and 34 - 24 = 10
  // on the right. The badge ends at 10 + 30 = 40, so the text starts 18 units after it.
  Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {24, 0}, {-68, 0});
  auto& t = label.AddComponent<Text>();
  t.text = settings.bannerLabel;
  // A 32 unit strip gets 12.8; a 50 unit strip would get 20 and is held at 14.
  t.fontSize = std::min(14.0f, h * 0.4f);
  t.raycastTarget = false;
  // Must come after both pieces exist, since it looks them up under the root.
  FitBannerStrip(world, root, position);
  return root;
}

void FitBannerStrip(const World& world, GameObject& root, AdPosition position) {
  Transform* stripT = root.transform().Find("Strip");
  Transform* edgeT = root.transform().Find("Edge");
  auto* strip = stripT ? stripT->gameObject().GetComponent<RectTransform>() : nullptr;
  auto* edge = edgeT ? edgeT->gameObject().GetComponent<RectTransform>() : nullptr;
  float unit = ui::Place(root).scale.x;  // pixels per canvas unit
  // Without a positive scale the divisions below have no meaning, so the layout stays as it was.
  if (!strip || unit <= 0) return;
  const World::Insets& in = world.safeInsets;
  bool top = position == AdPosition::Top;
  // Insets are in pixels: 90 at 3 pixels per unit moves the strip 30 units inwards.
  float away = (top ? in.top : in.bottom) / unit;
  // Across the safe width, just inside the safe edge; the edge piece fills the rest to the screen.
  strip->sizeDelta.x = -(in.left + in.right) / unit;
  // The strip is anchored at the middle, so unequal side insets shift it by half their difference.
  // Insets of 60 left and 30 right at 3 pixels per unit make it 30 narrower and move it 5 right:
  // on 360 units it spans 20 to 350.
  strip->anchoredPosition = {(in.left - in.right) / (2 * unit), top ? -away : away};
  if (edge) edge->sizeDelta.y = away;
}

// The close button only calls onClose. Taking the panel down is the caller's work, done in
// InterstitialAd::TakeDown through the returned root.
InterstitialPanel BuildInterstitialPanel(World& world, const HouseAdSettings& settings,
                                         std::function<void()> onClose) {
  GameObject& root = TopCanvas(world, "HouseAd Interstitial", kInterstitialSortingOrder);
  // The backdrop takes every pointer, so nothing of the game can be touched under the ad.
  GameObject& backdrop = world.CreateObject("Backdrop", &root.transform());
  Place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop.AddComponent<Image>().color = kBackdrop;

  GameObject& card = world.CreateObject("Card", &root.transform());
  Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 420});
  auto& ci = card.AddComponent<Image>();
  ci.shape = ImageShape::Rounded;
  ci.cornerRadius = 18;
  ci.color = kCardColor;

  GameObject& title = world.CreateObject("Title", &card.transform());
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-32, 60});
  auto& tt = title.AddComponent<Text>();
  tt.text = settings.interstitialTitle;
  tt.fontSize = 34;
  tt.color = kBadgeColor;
  tt.raycastTarget = false;

  GameObject& art = world.CreateObject("Art", &card.transform());
  Place(art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {140, 140});
  auto& ai = art.AddComponent<Image>();
  ai.shape = ImageShape::Icon;
  ai.icon = "fist";
  ai.color = Color::White();
  ai.raycastTarget = false;

  GameObject& body = world.CreateObject("Body", &card.transform());
  // Measured from the card's bottom, the body spans 30 to 120, the art 150 to 290 and the title
  // 324 to 384, so a change to one size must keep these gaps.
  Place(body, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 90});
  auto& bt = body.AddComponent<Text>();
  bt.text = settings.interstitialBody;
  bt.fontSize = 16;
  bt.raycastTarget = false;

  GameObject& close = world.CreateObject("HouseAd Close", &root.transform());
  // In the top right corner of the safe area, clear of a notch or a rounded corner.
  float unit = ui::Place(root).scale.x;
  Vec2 inset = unit > 0 ? Vec2(world.safeInsets.right, world.safeInsets.top) / unit : Vec2(0);
  // Both offsets are negative because the button hangs from the top right corner. A top inset of
  // 90 pixels at 3 per unit puts it 14 + 30 = 44 units down.
  Place(close, {1, 1}, {1, 1}, {1, 1}, Vec2(-14) - inset, {44, 44});
  auto& circle = close.AddComponent<Image>();
  circle.shape = ImageShape::Circle;
  circle.color = Color::White();
  auto& button = close.AddComponent<Button>();
  button.onClick.AddListener(std::move(onClose));
  GameObject& cross = world.CreateObject("Icon", &close.transform());
  // Stretched over the 44 unit button less 16, the icon is 28 units across and centred.
  Place(cross, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16});
  auto& x = cross.AddComponent<Image>();
  x.shape = ImageShape::Icon;
  x.icon = "close";
  x.color = kInk;
  x.raycastTarget = false;

  return {Ref<GameObject>(&root), Ref<GameObject>(&close)};
}

}  // namespace fw::ads
