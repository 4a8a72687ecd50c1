// A fingerprint of where everything in the scene is, to the bit.
#include "app/SceneHash.h"

#include <cstdio>

#include "engine/core/World.h"

namespace fw::app {

void SceneHash::Add(const Transform& t) {
  const GameObject& o = t.gameObject();
  // Returning here skips the children too, so an inactive object's whole subtree adds nothing.
  if (!o.activeInHierarchy()) return;
  Bytes(o.name.data(), o.name.size());
  // The raw bytes are hashed, so 0.0 and -0.0 count as different though they compare equal.
  Bytes(&t.localPosition(), sizeof(Vec3));
  Bytes(&t.localRotation(), sizeof(Quat));
  Bytes(&t.localScale(), sizeof(Vec3));
  for (int i = 0; i < t.childCount(); ++i) Add(t.GetChild(i));
}

std::string SceneHash::Hex() const {
  // Sixteen digits plus the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h_));
  return text;
}

void SceneHash::Bytes(const void* data, size_t size) {
  // Each step feeds on the last, so order matters; the unsigned product wraps at 64 bits.
  for (size_t i = 0; i < size; ++i)
    h_ = (h_ ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
}

std::string SceneHashOf(World& world) {
  SceneHash hash;
  for (GameObject* root : world.Roots()) hash.Add(root->transform());
  return hash.Hex();
}

}  // namespace fw::app
