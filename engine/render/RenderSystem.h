// The render phase: walks the world's cameras, lights, renderers, particles and texts into a
// RenderFrame. It draws nothing itself, so it runs headless too; a window hands the frame to
// its GL backend after each world frame.
#pragma once

#include "engine/core/World.h"
#include "engine/render/RenderFrame.h"

namespace fw {

class RenderSystem final : public System {
 public:
  explicit RenderSystem(World& world) : world_(world) {}

  /// Builds frame() from the scene (the world calls this in its render phase).
  void Render() override;
  /// The last frame built.
  const RenderFrame& frame() const { return frame_; }
  /// The interface's list for this frame (wire UiSystem::renderer to it).
  void SetInterface(const DrawList& list) { frame_.interface = list; }

  /// Renderers whose bounds lie outside the camera's frustum are left out (statistics).
  int culledLastFrame() const { return culled_; }

 private:
  World& world_;
  RenderFrame frame_;
  int culled_ = 0;
};

}  // namespace fw
