// The OpenGL ES 3.0 renderer (also WebGL2, and desktop GL 3.3 core through a one-line shader
// shim): sky gradient, flat-shaded lit meshes with fog, particles, 3D text, debug lines, the
// interface and the debug overlay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace fw {

class GlRenderer final : public RenderBackend {
 public:
  /// Needs a current GL context. `gles` picks the shader dialect (false: desktop 3.3 core).
  explicit GlRenderer(bool gles);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Draw(const RenderFrame& frame, int width, int height) override;
  /// The pixels of the framebuffer as drawn so far, rows bottom up, RGBA.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  /// Draw calls of the last frame (statistics).
  int drawCalls() const { return drawCalls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int drawCalls_ = 0;
};

}  // namespace fw
