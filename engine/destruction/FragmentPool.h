// A fixed set of loose pieces (glass shards, debris) that breaking things borrow and give back.
//
// Every piece is made once, when the pool is made: a small box body with a mesh, kept inactive
// under the pool's object. Taking a piece only places, shows and pushes it, so a window that
// shatters or a blast never builds objects in the frame. When every piece is out, the one taken
// longest ago is taken back and used again: no more than `capacity` pieces are ever alive.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Models.h"

namespace fw {

class GameObject;
class Rigidbody;
class Transform;
class World;

/// What one borrowed piece looks like and how it starts moving.
struct FragmentLook {
  /// Procedural model name and its parameters.
  std::string model = "debris.piece";
  ModelParams params{};
  /// Edge length of the piece's box collider, world units.
  Vec3 size{0.15f, 0.15f, 0.15f};
  float mass = 0.2f;
};

class FragmentPool {
 public:
  /// Pieces alive at most. 48 keeps two shattered windows and a burst of debris on screen at
  /// once; a third break takes back the oldest pieces of the first.
  static constexpr int kDefaultCapacity = 48;

  /// Makes `capacity` inactive pieces under `parent` (the kit's fragments pool).
  FragmentPool(World& world, Transform& parent, int capacity = kDefaultCapacity);

  /// Places a piece at `position` with `velocity`, shown for `lifetime` seconds of scaled game
  /// time, then put away again. Returns its body, or null if the pool has lost its objects.
  Rigidbody* Take(const FragmentLook& look, const Vec3& position, const Quat& rotation,
                  const Vec3& velocity, float lifetime);
  /// Puts away the pieces whose time is up (the kit calls it every frame).
  void Expire(double now);
  /// Puts every piece away (a new level).
  void ReleaseAll();

  int capacity() const { return int(slots_.size()); }
  /// Pieces out right now.
  int alive() const;
  /// Pieces taken back before their time because every piece was out.
  int recycled() const { return recycled_; }

 private:
  struct Slot {
    Ref<GameObject> object;
    Ref<Rigidbody> body;
    double until = 0;
    long long takenAt = 0;  // order of taking, to find the oldest
    std::string model;
    ModelParams params;
  };
  void PutAway(Slot& slot);

  World& world_;
  std::vector<Slot> slots_;
  long long taken_ = 0;
  int recycled_ = 0;
};

}  // namespace fw
