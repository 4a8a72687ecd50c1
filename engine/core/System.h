// A subsystem of the frame loop (physics, animation, sound, input, the interface): the world
// owns its systems and calls each in its phase of every frame, in the order they were added.
#pragma once

namespace fw {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  virtual void Input() {}
  /// One step of the physics world, after every OnPhysicsStep; delivers contacts.
  virtual void PhysicsStep(float) {}
  virtual void Animate(float) {}
  virtual void Render() {}
  /// An object is about to be destroyed (its components still exist).
  virtual void ObjectDestroying(GameObject&) {}
  /// Every object of the scene is about to be destroyed (a new level, a reset).
  virtual void Reset() {}
};

}  // namespace fw
