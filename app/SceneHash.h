// A fingerprint of where everything in the scene is, to the bit.
#pragma once

#include <cstdint>
#include <string>

namespace fw {
class Transform;
class World;
}  // namespace fw

namespace fw::app {

/// FNV-1a over the name and local pose of every active object, children in order: two runs
/// with the same input hash the same only if every body, bone and panel ended where the other's
/// did, to the bit, which the coarser fields of the report cannot show.
class SceneHash {
 public:
  void Add(const Transform& t);
  uint64_t value() const { return h_; }
  /// Sixteen lower-case hex digits.
  std::string Hex() const;

 private:
  void Bytes(const void* data, size_t size);
  uint64_t h_ = 14695981039346656037ull;
};

/// The hash of every root of the world's scene, in order.
std::string SceneHashOf(World& world);

}  // namespace fw::app
