// A tiny portrait interface for the interface tests: one 540x960 canvas and helpers that add
// fixed-size elements by their bottom-left corner in pixels.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace fw::test {

struct UiTestScene {
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  GameObject& canvas = MakeCanvas("Canvas", 0);

  GameObject& MakeCanvas(const char* name, int order, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>().sortingOrder = order;
    return o;
  }

  /// An element anchored at its parent's bottom-left corner, pivot bottom left.
  GameObject& Element(const char* name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, &(parent ? *parent : canvas).transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = corner;
    rt.sizeDelta = size;
    return o;
  }

  GameObject& ImageAt(const char* name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = Element(name, corner, size, parent);
    o.AddComponent<Image>();
    return o;
  }

  /// A full-screen element stretched over its parent.
  GameObject& Stretched(const char* name, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, &(parent ? *parent : canvas).transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    return o;
  }

  void Pointer(PointerSample::Phase phase, int id, Vec2 at) { ui.Dispatch({phase, id, at}); }
  void Down(int id, Vec2 at) { Pointer(PointerSample::Phase::Down, id, at); }
  void Move(int id, Vec2 at) { Pointer(PointerSample::Phase::Move, id, at); }
  void Up(int id, Vec2 at) { Pointer(PointerSample::Phase::Up, id, at); }

  DrawList Draw() {
    DrawList list;
    ui.BuildDrawList(list);
    return list;
  }
};

}  // namespace fw::test
