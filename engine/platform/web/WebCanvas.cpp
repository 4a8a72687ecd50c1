// WebGL2 context and canvas sizing through emscripten's html5.h.
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"

namespace fw {

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  // At a phone's two or three pixels per point the edges are fine without multisampling, and
  // the fill rate goes to the pixels themselves.
  attrs.antialias = false;
  // Nothing is read back in the browser: the compositor may take the buffer as it is.
  attrs.preserveDrawingBuffer = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector.c_str(), &attrs);
  if (ctx <= 0) {
    Log::Warning("canvas: no WebGL2 context on " + selector + " (error " + std::to_string(ctx) +
                 ")");
    return nullptr;
  }
  emscripten_webgl_make_context_current(ctx);
  std::unique_ptr<WebCanvas> c(new WebCanvas());
  c->selector_ = selector;
  c->context_ = int(ctx);
  c->FitToPage();
  c->renderer_ = std::make_unique<GlRenderer>(true);
  return c;
}

WebCanvas::~WebCanvas() {
  renderer_.reset();  // its GL objects go while the context still exists
  if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

bool WebCanvas::FitToPage() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH);
  ratio_ = emscripten_get_device_pixel_ratio();
  if (ratio_ <= 0) ratio_ = 1;
  IVec2 want{std::max(1, int(std::lround(cssW * ratio_))),
             std::max(1, int(std::lround(cssH * ratio_)))};
  if (want == pixels_) return false;
  emscripten_set_canvas_element_size(selector_.c_str(), want.x, want.y);
  pixels_ = want;
  return true;
}

void WebCanvas::Present(const RenderFrame& frame) {
  renderer_->Draw(frame, pixels_.x, pixels_.y);
}

}  // namespace fw
