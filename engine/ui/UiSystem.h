// The interface system: pointer events in, draw list out.
//
// In the input phase of each frame it takes the frame's pointer samples (the down and up events
// and the moves of pressed pointers from the world's InputSystem, plus any queued directly) and
// delivers each to the topmost interface element under the pointer that takes pointers, through the
// PointerHandler components found on that element or its parents. In the render phase it lists what
// to draw, canvas by canvas in sort order and within a canvas in hierarchy order, and hands the
// list to the renderer if one is attached.
//
// Pointers are tracked one by one: a finger dragging on the full-screen touch panel keeps its
// drag while another finger presses a button above it.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class Registry;
class World;

class Graphic;
class Canvas;

/// One pointer happening, in screen pixels with the origin at the bottom left.
struct PointerSample {
  enum class Phase { Down, Move, Up, Cancel };
  Phase phase = Phase::Down;
  int pointerId = 0;
  Vec2 position{0};
};

/// An interface element in drawing order, with where it ended up on screen.
struct UiElement {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;
  Rect screen;
  UiPlacement placement;
  /// The sorting order of the canvas batch it is drawn in.
  int sortingOrder = 0;
};

class UiSystem final : public System {
 public:
  explicit UiSystem(World& world);

  // ---- Input ----
  /// Queues a sample for the next input phase.
  void QueuePointer(const PointerSample& sample);
  /// Delivers one sample now (the input phase uses this for each queued sample).
  void Dispatch(const PointerSample& sample);
  /// The object that took pointer `id`'s down, if it is still pressed.
  GameObject* PressedObject(int pointerId) const;

  // ---- Queries ----
  /// Every drawn element, back to front.
  std::vector<UiElement> Elements() const;
  /// The topmost element under `screenPoint` that takes pointers, or null.
  GameObject* Raycast(Vec2 screenPoint) const;

  // ---- Drawing ----
  /// Called in each render phase with the frame's list; without one no list is built.
  std::function<void(const DrawList&)> renderer;
  /// Lists what the interface draws now.
  void BuildDrawList(DrawList& out) const;

  // ---- System ----
  /// Add after the InputSystem, so this frame's pointer events are already applied.
  void Input() override;
  void Render() override;
  void Reset() override;

 private:
  struct Press {
    Ref<GameObject> target;
    Vec2 pressPosition{0};
    Vec2 last{0};
  };
  void PullInput();
  GameObject* HandlerObject(GameObject* hit) const;
  void Send(GameObject& target, void (PointerHandler::*fn)(const PointerEventData&),
            const PointerEventData& e, const char* what);
  void CollectCanvas(const Canvas& canvas, std::vector<UiElement>& out) const;

  World& world_;
  std::vector<PointerSample> queue_;
  std::map<int, Press> presses_;
  DrawList list_;
};

/// Makes the interface components loadable from data by their type names.
void RegisterUiTypes(Registry& registry = Registry::Default());

}  // namespace fw
