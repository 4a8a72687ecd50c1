// A tiny interface scene for the interface-flow tests: a canvas, the deferred-operation
// processor, and panels that fade with the game's own "Panel In" / "Panel Out" controller.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Panel.h"
#include "game/ui/ProcessorDeferredOperation.h"

namespace fw::game::test {

inline std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

struct UiFlowScene {
  static constexpr float kFrame = 1.0f / 60;

  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  bool animInstalled = (AnimationSystem::Install(world), true);
  Assets assets{world, AssetRoot()};
  GameObject& canvas = MakeCanvas();
  ProcessorDeferredOperation& processor =
      world.CreateObject("Deferred").AddComponent<ProcessorDeferredOperation>();
  std::shared_ptr<const AnimatorController> panelController = LoadPanelController();

  GameObject& MakeCanvas() {
    GameObject& o = world.CreateObject("Canvas");
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    return o;
  }

  std::shared_ptr<const AnimatorController> LoadPanelController() {
    RegisterAnimTypes(Registry::Default());
    std::vector<DataError> errors;
    auto c = assets.Load<AnimatorController>("anim/panel", &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].ToString());
    return c;
  }

  /// A panel object under the canvas: layout, fade group, animator and the Panel itself.
  /// Created inactive when `active` is false, as the game's panels wait to be switched on.
  Panel& MakePanel(const char* name, bool hideOnStart = true, bool active = true) {
    GameObject& o = world.CreateObject(name, &canvas.transform());
    if (!active) o.SetActive(false);
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchoredPosition = {40, -30};
    o.AddComponent<CanvasGroup>();
    auto& animator = o.AddComponent<Animator>();
    animator.controller = panelController;
    auto& panel = o.AddComponent<Panel>();
    panel.animator = Ref<Animator>(&animator);
    panel.hideOnStart = hideOnStart;
    return panel;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }
};

/// Counts a panel's show and hide events into a shared journal.
struct PanelWatch {
  std::vector<std::string>* journal;
  int shows = 0, hides = 0;
  PanelWatch(Panel& p, std::vector<std::string>& j, std::string name) : journal(&j) {
    p.SubscribePanelShow([this, name] {
      ++shows;
      journal->push_back(name + " shown");
    });
    p.SubscribePanelHide([this, name] {
      ++hides;
      journal->push_back(name + " hidden");
    });
  }
};

}  // namespace fw::game::test
