// Dead bodies eased away from the camera.
#include "game/player/BodyClearance.h"

#include <algorithm>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBody.h"

namespace fw::game {

void BodyClearance::Describe(TypeBuilder<BodyClearance>& t) {
  t.Field("radius", &BodyClearance::radius,
          "Metres around the camera kept free of dead bodies' bones")
      .Field("clearSpeed", &BodyClearance::clearSpeed,
             "Speed (m/s, away from the camera) a bone at the camera itself is given");
}

bool BodyClearance::DeadBone(const Rigidbody& bone) {
  if (bone.isKinematic()) return false;
  // The bone's enemy is the first ancestor that is one; its main body is no bone.
  for (GameObject* o = bone.gameObject().parent(); o; o = o->parent())
    if (EnemyBody* enemy = EnemyBody::Of(*o)) return enemy->death;
  return false;
}

void BodyClearance::OnPhysicsStep() {
  if (radius <= 0) return;
  Vec3 eye = transform().position();
  Vec3 side = transform().right();
  std::vector<Rigidbody*> seen;
  for (Collider* c : Physics::OverlapSphere(world(), eye, radius)) {
    Rigidbody* bone = c->attachedRigidbody();
    if (!bone || std::find(seen.begin(), seen.end(), bone) != seen.end()) continue;
    seen.push_back(bone);
    if (DeadBone(*bone)) Ease(*bone, eye, side);
  }
}

void BodyClearance::Ease(Rigidbody& bone, const Vec3& eye, const Vec3& side) const {
  // Away across the floor, never down into it or up over the view; a bone straight below or
  // ahead goes to the side.
  Vec3 off = bone.position() - eye;
  Vec3 away{off.x, 0, off.z};
  float flat = glm::length(away);
  away = flat > 0.05f ? away / flat : glm::normalize(Vec3(side.x, 0, side.z) + Vec3(1e-4f, 0, 0));
  float depth = 1 - std::min(glm::length(off) / radius, 1.0f);
  float want = clearSpeed * depth;
  Vec3 v = bone.velocity();
  float now = glm::dot(v, away);
  if (now < want) bone.SetVelocity(v + away * (want - now));
}

}  // namespace fw::game
