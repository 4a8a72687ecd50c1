// The records of touching pairs the physics system keeps from one step to the next, and the
// begin, stay and end events it delivers from them.
//
// Internal to engine/physics.
#pragma once

#include <cstddef>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace fw {

struct PhysicsSystem::Touch {
  Collider* a = nullptr;  // a->id() < b->id()
  Collider* b = nullptr;
  bool trigger = false;
  bool announced = false;  // its begin was delivered
  bool dead = false;       // one side left the simulation
  Vec3 point{0};
  Vec3 normal{0, 1, 0};  // from b towards a
  float impulse = 0;
  int points = 0;
  bool operator<(const Touch& o) const {
    if (a->id() != o.a->id()) return a->id() < o.a->id();
    if (b->id() != o.b->id()) return b->id() < o.b->id();
    return trigger < o.trigger;
  }
  bool SamePair(const Touch& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

struct PhysicsSystem::Event {
  enum Kind { Begin, Stay, End } kind = Begin;
  size_t index = 0;  // into touching_, for Begin and Stay
  Touch ended;       // for End
  bool dead = false;
};

}  // namespace fw
