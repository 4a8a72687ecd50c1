// The warning marker a fighter shows while it is out of view: one copy of its marker template
// under the interface, pinned to the screen edge by the camera's marker manager. Enemies, the
// bosses and the chickens each hold one and say when it is wanted; the showing, hiding and
// hand-over to the manager are written once here.
#pragma once

#include "engine/core/Ref.h"

namespace fw {
class Collider;
class GameObject;
class Transform;
class World;
}  // namespace fw

namespace fw::game {

class OffScreenMarker {
 public:
  /// One frame's upkeep for a fighter whose body is `body` at `target`. In view, or `hidden`,
  /// the marker goes; out of view and `wanted`, a copy of `warning` comes (once). Returns
  /// whether the body is out of view and not hidden (false with no main camera or no body).
  bool Upkeep(World& world, const Collider* body, bool hidden, bool wanted,
              const GameObject* warning, Transform& target);
  /// Takes the marker down, if one is up.
  void Remove(World& world);
  /// The marker's copy while one is up, else null.
  GameObject* shown() const { return copy_.get(); }
  /// A copy was made and not taken down here (it stays so if something else destroyed it:
  /// no second copy comes for the same stretch out of view).
  bool made() const { return made_; }

 private:
  Ref<GameObject> copy_;
  bool made_ = false;
};

}  // namespace fw::game
