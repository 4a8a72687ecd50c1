// Pointer delivery, hit testing and the draw list of the interface.
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fw {

// Gathers the interface's enabled graphics in drawing order and uses that list twice: Raycast()
// reads it from the back to find what a pointer hits, BuildDrawList() from the front to draw.
// Input() merges the frame's input with queued samples and dispatches them one by one. presses_
// remembers, per pointer id, the object that took the down, and later samples go to it wherever
// the pointer has moved. Render() fills list_ and passes it to the renderer callback.
void RegisterUiTypes(Registry& r) {
  r.Add<Canvas>();
  r.Add<CanvasGroup>();
  r.Add<RectTransform>();
  r.Add<Image>();
  r.Add<Text>();
  r.Add<Button>();
}

UiSystem::UiSystem(World& world) : world_(world) {}

// ---------------------------------------------------------------- elements in drawing order

namespace {

// Sibling indices from the top of the scene: comparing these orders objects as the hierarchy
// lists them, depth first.
std::vector<int> HierarchyKey(const GameObject& o) {
  // Vectors compare element by element and a prefix sorts first, so a parent precedes its
  // children: {0} < {0, 2} < {1}.
  std::vector<int> key;
  for (const Transform* t = &o.transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

// Such a canvas is left out of its parent's walk because Elements() collects it as a batch of its
// own. This test and Canvas::SortsAlone() have to agree, or its elements would be listed twice or
// not at all.
bool SortsAloneNested(const GameObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c && c->enabled() && c->overrideSorting;
}

// Adds an object's own graphics before its children's, so children draw over their parent and are
// hit first. A disabled graphic is skipped but its children are still visited; a destroying or
// inactive object drops its whole subtree.
void Visit(GameObject& o, const UiPlacement& p, int order, std::vector<UiElement>& out) {
  if (o.destroying()) return;
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->enabled()) out.push_back({&o, g, p.ScreenRect(), p, order});
  for (auto& child : o.children()) {
    if (!child->activeSelf() || SortsAloneNested(*child)) continue;
    Visit(*child, ui::PlaceChild(p, *child), order, out);
  }
}

}  // namespace

void UiSystem::CollectCanvas(const Canvas& canvas, std::vector<UiElement>& out) const {
  GameObject& o = canvas.gameObject();
  // Starts from the full placement, so a nested canvas keeps the scale, alpha and switches of the
  // groups above it.
  Visit(o, ui::Place(o), canvas.sortingOrder, out);
}

std::vector<UiElement> UiSystem::Elements() const {
  struct Batch {
    const Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Batch> batches;
  for (Canvas* c : world_.FindComponents<Canvas>())
    if (c->enabled() && c->SortsAlone() && !c->gameObject().destroying())
      batches.push_back({c, HierarchyKey(c->gameObject())});
  // Lower sortingOrder comes first and so lies underneath. Ties need the hierarchy key, since
  // std::sort does not keep equal entries in their input order.
  std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder)
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  std::vector<UiElement> out;
  for (auto& b : batches) CollectCanvas(*b.canvas, out);
  return out;
}

// Tests the screen rectangle, not the drawn shape, so the corners of a circle count as hits.
// Elements that do not take pointers let the search go on to what lies below.
GameObject* UiSystem::Raycast(Vec2 p) const {
  auto elements = Elements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->graphic->raycastTarget && it->placement.blocksRaycasts && it->screen.Contains(p))
      return it->object;
  return nullptr;
}

// ---------------------------------------------------------------- pointers

void UiSystem::QueuePointer(const PointerSample& sample) {
  queue_.push_back(sample);
}

GameObject* UiSystem::HandlerObject(GameObject* hit) const {
  // Climbs from the hit object to the nearest one with an active handler, so a label inside a
  // button passes its touches to the button.
  for (GameObject* o = hit; o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (Component* c : o->components())
      if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) return o;
  return nullptr;
}

void UiSystem::Send(GameObject& target, void (PointerHandler::*fn)(const PointerEventData&),
                    const PointerEventData& e, const char* what) {
  // Collected first: a handler may add or remove components or destroy the object.
  std::vector<Ref<Component>> handlers;
  for (Component* c : target.components())
    if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) handlers.emplace_back(c);
  for (auto& r : handlers) {
    // Checked again right before the call, because an earlier handler in this loop may have
    // disabled or destroyed this one.
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    world_.Guard(what, c, [&] { (h->*fn)(e); });
  }
}

// Null for a pointer that is not pressed, for a press that found no handler, and once the target
// is gone.
GameObject* UiSystem::PressedObject(int pointerId) const {
  auto it = presses_.find(pointerId);
  return it == presses_.end() ? nullptr : it->second.target.get();
}

void UiSystem::Dispatch(const PointerSample& s) {
  using Phase = PointerSample::Phase;
  auto it = presses_.find(s.pointerId);
  if (s.phase == Phase::Down) {
    // A down without its up (a lost event): end the old press first.
    if (it != presses_.end()) Dispatch({Phase::Cancel, s.pointerId, it->second.last});
    GameObject* target = HandlerObject(Raycast(s.position));
    // Stored before OnPointerDown is sent, so the handler already sees the press. A press that hit
    // nothing is stored too, with a null target.
    presses_[s.pointerId] = {Ref<GameObject>(target), s.position, s.position};
    if (target)
      Send(*target, &PointerHandler::OnPointerDown, {s.pointerId, s.position, {0, 0}, s.position},
           "OnPointerDown");
    return;
  }
  if (it == presses_.end()) return;  // hovering: nothing takes it
  // A copy, because the entry may be erased below and handlers may change presses_ while the event
  // is being sent.
  Press press = it->second;
  // The delta runs from the previous sample, not from the press: (10, 10) to (14, 9) gives (4,
  // -1).
  PointerEventData e{s.pointerId, s.position, s.position - press.last, press.pressPosition};
  it->second.last = s.position;
  // Erased before the handlers run, so during OnPointerUp the pointer no longer counts as pressed.
  if (s.phase != Phase::Move) presses_.erase(it);
  GameObject* target = press.target.get();
  if (!target) return;
  switch (s.phase) {
    case Phase::Move:
      Send(*target, &PointerHandler::OnDrag, e, "OnDrag");
      break;
    case Phase::Up: {
      Send(*target, &PointerHandler::OnPointerUp, e, "OnPointerUp");
      // A click needs the release to resolve to the object that took the press; dragging away and
      // back still clicks. The target is checked again and the raycast made only now, because
      // OnPointerUp may have destroyed or moved things.
      if (press.target && HandlerObject(Raycast(s.position)) == press.target.get())
        Send(*press.target, &PointerHandler::OnPointerClick, e, "OnPointerClick");
      break;
    }
    // Ends the press with an up but no click.
    case Phase::Cancel:
      Send(*target, &PointerHandler::OnPointerUp, e, "OnPointerUp");
      break;
    case Phase::Down:
      break;
  }
}

// Pressed pointers that moved since the last frame drag first, then this frame's downs and ups
// in the order they happened.
void UiSystem::PullInput() {
  InputSystem* input = InputSystem::Of(world_);
  if (!input) return;
  const InputState& state = input->state();
  std::vector<PointerSample> samples;
  for (auto& [id, press] : presses_) {
    Vec2 p = press.last;
    // Negative ids follow the mouse, the others the touch with that finger id. A finger no longer
    // listed keeps its last position and so makes no move.
    if (id < 0) {
      p = state.mousePosition();
    } else {
      for (const Touch& t : state.touches())
        if (t.fingerId == id) p = t.position;
    }
    if (p != press.last) samples.push_back({PointerSample::Phase::Move, id, p});
  }
  for (const PointerEvent& e : state.pointerEvents())
    samples.push_back(
        {e.kind == PointerEvent::Kind::Down ? PointerSample::Phase::Down : PointerSample::Phase::Up,
         e.pointerId, e.position});
  // Goes in front of samples already queued through QueuePointer, which are dispatched after the
  // real input.
  queue_.insert(queue_.begin(), samples.begin(), samples.end());
}

void UiSystem::Input() {
  PullInput();
  std::vector<PointerSample> now;
  // Handlers may queue samples while this batch runs. The swap sends those to the next Input() and
  // keeps the loop's vector unchanged.
  now.swap(queue_);
  for (auto& s : now) Dispatch(s);
}

// Forgets presses without sending an up or a cancel to their targets.
void UiSystem::Reset() {
  presses_.clear();
  queue_.clear();
}

// ---------------------------------------------------------------- drawing

namespace {

void AddImage(const Image& img, const UiElement& e, Color c, DrawList& out) {
  DrawItem d;
  d.rect = e.screen;
  c = Color{c.r * img.pictureColor.r, c.g * img.pictureColor.g, c.b * img.pictureColor.b,
            c.a * img.pictureColor.a};
  d.color = c;
  d.fillMethod = img.fillMethod;
  d.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
  d.fillOrigin = img.fillOrigin;
  d.fillClockwise = img.fillClockwise;
  d.fillRect = e.screen;
  d.source = e.object;
  // With FillMethod::None the amount is ignored, so an image at 0 is still drawn.
  if (d.fillMethod != FillMethod::None && d.fillAmount <= 0) return;
  Vec2 size = e.screen.size();
  switch (img.shape) {
    case ImageShape::Plain:
      d.shape = DrawShape::Rect;
      break;
    case ImageShape::Rounded: {
      // The radius is in canvas units and the rectangle in pixels. A radius of 12 at scale 2
      // becomes 24, but a 200 x 40 image caps it at 20. The absolute value keeps it positive for
      // mirrored images.
      float unit = std::min(std::abs(e.placement.scale.x), std::abs(e.placement.scale.y));
      d.shape = DrawShape::RoundedRect;
      d.radius = std::min(img.cornerRadius * unit, std::min(size.x, size.y) * 0.5f);
      break;
    }
    case ImageShape::Circle:
      d.shape = DrawShape::Ellipse;
      break;
    case ImageShape::Vignette:
      d.shape = DrawShape::Vignette;
      break;
    case ImageShape::Icon: {
      auto parts = ui::IconItems(img.icon, e.screen, c);
      if (parts.empty()) {
        // The draw list is built again and again, so each missing name is remembered and warned
        // about once.
        static std::set<std::string> reported;
        if (reported.insert(img.icon).second)
          Log::Warning("no icon named '" + img.icon + "' (" + img.DebugName() + ")");
        return;
      }
      // Each part gets the fill of the whole image, with the whole rectangle as fillRect, so the
      // icon is cut as one picture and not part by part.
      for (auto& p : parts) {
        p.fillMethod = d.fillMethod;
        p.fillAmount = d.fillAmount;
        p.fillOrigin = d.fillOrigin;
        p.fillClockwise = d.fillClockwise;
        p.fillRect = d.fillRect;
        p.source = d.source;
        out.items.push_back(std::move(p));
      }
      return;
    }
  }
  out.items.push_back(std::move(d));
}

void AddText(const Text& text, const UiElement& e, Color c, DrawList& out) {
  Font* font = Font::Default();
  if (!font || text.text.empty()) return;
  DrawItem d;
  d.shape = DrawShape::Glyphs;
  d.rect = e.screen;
  d.color = c;
  d.source = e.object;
  // A caption's box may be wider than a narrow phone's screen: it fits the part on screen.
  float room = e.placement.layout.width();
  float perUnit = std::abs(e.placement.scale.x);
  // Pixels back to layout units: a 1080 pixel screen at scale 2 has room for 540, so text in a 700
  // wide box is fitted to 540. The box itself still decides the alignment.
  if (perUnit > 0 && out.screenSize.x > 0) room = std::min(room, float(out.screenSize.x) / perUnit);
  float size = text.FittedFontSize(room);
  d.glyphs = font->Layout(text.text, size, e.placement.layout, text.alignment, text.lineSpacing);
  // Weighs the channels by perceived brightness: white (1.0) and yellow (0.886) get the outline,
  // pure red (0.299) does not.
  if (text.outline && 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.55f) d.outline = 1;
  // Layout returns glyph boxes in canvas units; they become pixels here, with the corners put back
  // in order if a negative scale swapped them.
  for (auto& g : d.glyphs) {
    Vec2 a = e.placement.ToScreen(g.screen.min), b = e.placement.ToScreen(g.screen.max);
    g.screen = {glm::min(a, b), glm::max(a, b)};
  }
  // Asked for only when a text is drawn, since the first atlas() call renders the glyphs.
  if (!out.atlas) out.atlas = &font->atlas();
  out.items.push_back(std::move(d));
}

}  // namespace

void UiSystem::BuildDrawList(DrawList& out) const {
  out.Clear();
  // Has to be set before the loop, because AddText reads it to limit the text's width.
  out.screenSize = world_.screenSize;
  for (const UiElement& e : Elements()) {
    Color c = e.graphic->drawColor();
    c.a *= e.placement.alpha;
    if (c.a <= 0) continue;  // invisible panels still take pointers but draw nothing
    // A Graphic that is neither an Image nor a Text adds nothing here, though Raycast() can still
    // hit it.
    if (auto* img = dynamic_cast<const Image*>(e.graphic))
      AddImage(*img, e, c, out);
    else if (auto* text = dynamic_cast<const Text*>(e.graphic))
      AddText(*text, e, c, out);
  }
}

void UiSystem::Render() {
  // Without a renderer the list is not even built, so a run that draws nothing skips the glyph
  // work too.
  if (!renderer) return;
  BuildDrawList(list_);
  renderer(list_);
}

}  // namespace fw
