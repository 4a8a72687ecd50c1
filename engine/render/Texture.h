// Pictures in memory (RGBA, 8 bits a channel) for the interface and text: generated icons and
// the font atlases. A backend uploads one on first use and again whenever its version moves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace fw {

class Texture {
 public:
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Row by row from the bottom row up (GL's order), 4 bytes a pixel.
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  /// Linear filtering (true) or nearest (false, for pixel-art icons).
  bool smooth = true;

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  /// Call after changing the pixels so the backend uploads them again.
  void Touch() { ++version_; }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace fw
