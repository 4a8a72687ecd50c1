// The interface test scene: every kind of element once, with a button that visibly reacts.
#include "tests/support/TestInterface.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {
// Builds a small interface under one canvas and wires its button so that a press shows in the
// meter and the caption. The helper pins an element to a single anchor point, while the touch
// panel sets its own anchors to stretch. BuildTestInterface() stores pointers to the main elements
// in the caller's record, and the click listener later works through that same record.
RectTransform& Place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  // With both anchors equal the parent's size adds nothing, so sizeDelta is the element's full
  // size.
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}
}  // namespace

void BuildTestInterface(World& world, TestInterface& out) {
  GameObject& canvas = world.CreateObject("TestInterface");
  canvas.AddComponent<RectTransform>();
  auto& c = canvas.AddComponent<Canvas>();
  c.referenceResolution = {540, 960};
  out.canvas = &canvas;

  GameObject& panel = world.CreateObject("TouchPanel", &canvas.transform());
  auto& prt = panel.AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta make the panel exactly as large as the
  // canvas, whatever its size.
  prt.anchorMin = {0, 0};
  prt.anchorMax = {1, 1};
  prt.sizeDelta = {0, 0};
  panel.AddComponent<Image>().color = Color::Clear();
  panel.SetTag("TouchPanel");
  out.touchPanel = &panel;

  GameObject& caption = world.CreateObject("Caption", &canvas.transform());
  Place(caption, {0.5f, 1}, {0, -140}, {500, 80});
  auto& text = caption.AddComponent<Text>();
  text.text = "DRAG TO LOOK";
  text.fontSize = 44;
  out.caption = &text;

  GameObject& meter = world.CreateObject("Meter", &canvas.transform());
  Place(meter, {1, 0}, {-90, 190}, {110, 110});
  auto& m = meter.AddComponent<Image>();
  m.shape = ImageShape::Circle;
  m.color = {1, 0.82f, 0.2f, 1};
  m.fillMethod = FillMethod::Radial;
  m.fillOrigin = 2;
  m.fillAmount = 0;
  out.meter = &m;

  GameObject& button = world.CreateObject("Button", &canvas.transform());
  Place(button, {0.5f, 0}, {0, 190}, {260, 110});
  auto& face = button.AddComponent<Image>();
  face.shape = ImageShape::Rounded;
  face.cornerRadius = 28;
  face.color = {0.95f, 0.36f, 0.3f, 1};
  auto& b = button.AddComponent<Button>();
  out.button = &b;

  GameObject& icon = world.CreateObject("Icon", &button.transform());
  Place(icon, {0, 0.5f}, {60, 0}, {64, 64});
  auto& ic = icon.AddComponent<Image>();
  ic.shape = ImageShape::Icon;
  ic.icon = "fist";
  ic.color = {1, 0.9f, 0.8f, 1};
  // The icon and the label lie over the button's face, so they opt out of hit tests and leave the
  // press to the button.
  ic.raycastTarget = false;

  GameObject& label = world.CreateObject("Label", &button.transform());
  Place(label, {0.5f, 0.5f}, {36, 0}, {160, 80});
  auto& lt = label.AddComponent<Text>();
  lt.text = "PUNCH";
  lt.fontSize = 40;
  lt.raycastTarget = false;

  // The listener keeps this address, so the caller must not move the record while the button can
  // still be pressed.
  TestInterface* record = &out;
  b.onClick.AddListener([record] {
    ++record->presses;
    // The remainder is taken in whole numbers before the division: press 1 gives 0.25, press 4
    // gives 1, press 5 gives 0 and press 6 gives 0.25 again.
    record->meter->SetFillAmount(float(record->presses % 5) / 4);
    record->caption->SetText("PRESSED " + std::to_string(record->presses));
  });
}

}  // namespace fw
