// In-memory textures.
#include "engine/render/Texture.h"

#include <algorithm>

namespace fw {

// Creates zero-filled RGBA textures at least one pixel in size, each with its own id counted up
// from 1.
static uint64_t NextTextureId() {
  static uint64_t next = 1;
  return next++;
}

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(size_t(width_) * size_t(height_) * 4, 0),
      id_(NextTextureId()) {}

// Pixels outside are ignored. The version stays put, so call Touch() after a batch of writes.
void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

}  // namespace fw
