// The render phase: walks the world's cameras, lights, renderers, particles and texts into a
// RenderFrame, with the debug lines (paths, followers, lines asked for) and the debug overlay. It
// draws nothing itself, so it runs headless too; a window hands the frame to its GL backend after
// each world frame.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/RenderFrame.h"

namespace fw {

class World;

class BlobShadow;

class RenderSystem final : public System {
 public:
  explicit RenderSystem(World& world);

  /// Builds frame() from the scene (the world calls this in its render phase).
  void Render() override;
  /// The last frame built.
  const RenderFrame& frame() const { return frame_; }
  /// The interface's list for this frame (wire UiSystem::renderer to it).
  void SetInterface(const DrawList& list) { frame_.interface = list; }

  /// Floor shadows join while enabled (BlobShadow does this itself), so the frame visits only
  /// them, never the whole scene.
  void AddShadow(BlobShadow& shadow);
  void RemoveShadow(BlobShadow& shadow);
  size_t shadowCount() const { return shadows_.size(); }

  /// Renderers whose bounds lie outside the camera's frustum are left out (statistics).
  int culledLastFrame() const { return culled_; }
  /// Real microseconds the last Render() took to build the frame (statistics; no drawing).
  double buildMicroseconds() const { return buildUs_; }

  /// Draws every enabled path (curve, control points, triggers) and every follower's arrow as
  /// debug lines. Off by default; a path costs one curve evaluation per half unit per frame.
  bool showPathLines = false;
  /// A debug segment for the next frame built only (call it again each frame to keep it).
  void DrawLine(const Vec3& from, const Vec3& to, const Color& color);
  /// Text shown in the top left corner over everything, on a dark plate; empty shows nothing.
  /// Drawn with the interface font; without one (no font file) the plate alone shows.
  void SetOverlayText(std::string text) { overlayText_ = std::move(text); }
  const std::string& overlayText() const { return overlayText_; }

 private:
  void BuildLines();
  void BuildOverlay();

  World& world_;
  RenderFrame frame_;
  int culled_ = 0;
  double buildUs_ = 0;
  std::vector<LineVertex> requested_;
  std::vector<Ref<BlobShadow>> shadows_;
  std::string overlayText_;
};

}  // namespace fw
