// The page's canvas as the game's screen: a WebGL2 context (the GL renderer's GLES 3.0 dialect),
// sized to the canvas's on-page size times the device pixel ratio, re-measured on every frame
// so resizes and turns of the phone need no event of their own.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace fw {

class GlRenderer;

class WebCanvas {
 public:
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  /// Opens a WebGL2 context on the element `selector` names, or returns null after logging why
  /// (a browser without WebGL2).
  static std::unique_ptr<WebCanvas> Open(const std::string& selector = "#canvas");

  /// Matches the drawing buffer to the element's size on the page; true if it changed.
  bool FitToPage();
  /// Drawing buffer size in real pixels.
  IVec2 pixelSize() const { return pixels_; }
  /// Drawing pixels per CSS pixel (touch and mouse positions scale by it).
  double pixelRatio() const { return ratio_; }
  const std::string& selector() const { return selector_; }

  /// Draws `frame`; the browser shows it when the frame callback returns.
  void Present(const RenderFrame& frame);

 private:
  WebCanvas() = default;

  std::string selector_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  std::unique_ptr<GlRenderer> renderer_;
  IVec2 pixels_{0};
  double ratio_ = 1;
};

}  // namespace fw
