// Test fixtures built in code for looking at the renderer: a furnished test room with enemies,
// and the humanoid body on its 11 bones. The render tests and their screenshots use them.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Models.h"

namespace fw {

/// Options of a humanoid body.
struct HumanoidLook {
  /// Shirt and trousers (alpha 0: the model's own).
  Color shirt{0, 0, 0, 0};
  Color pants{0, 0, 0, 0};
  /// A hat model ("hat.cap", "hat.party", ...) on the head, or empty.
  std::string hat;
  /// Shows the crossed-out eyes instead of the open ones.
  bool knockedOut = false;
};

/// A body under `parent`: the root object `name`, the bones named as HumanoidSkeleton() says
/// (pelvis first) with a SkinnedMeshRenderer on the root, and on the head "eyes",
/// "crossEyes" (inactive unless knocked out) and the hat.
GameObject& BuildHumanoid(World& world, const std::string& name, const HumanoidLook& look = {},
                          Transform* parent = nullptr);

/// The first-person camera (tag "MainCamera") with its two fists, at `position`.
GameObject& BuildPlayerCamera(World& world, const Vec3& position);

/// A lit room: floor, walls, columns, props of every kind, three enemies, the camera, a light,
/// sparks and smoke, and the elevator's floor number.
void BuildTestRoom(World& world);

}  // namespace fw
