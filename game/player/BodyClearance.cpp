// Dead bodies and loose pieces eased away from the camera, and hidden at the eye.
#include "game/player/BodyClearance.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyBody.h"

namespace fw::game {

void BodyClearance::Describe(TypeBuilder<BodyClearance>& t) {
  t.Field("radius", &BodyClearance::radius,
          "Metres around the camera, and around the column under it, kept free of dead bodies' "
          "bones and loose pieces")
      .Field("clearSpeed", &BodyClearance::clearSpeed,
             "Speed (m/s, away from the camera) a bone at the camera itself is given")
      .Field("columnDepth", &BodyClearance::columnDepth,
             "How far under the eye the cleared column reaches")
      .Field("columnLead", &BodyClearance::columnLead,
             "How far ahead of the eye the column's lower part leans, along the view's heading")
      .Field("hideRadius", &BodyClearance::hideRadius,
             "What still lies within this distance of the eye is not drawn until it is further");
}

bool BodyClearance::DeadBone(const Rigidbody& bone) {
  if (bone.isKinematic()) return false;
  // The bone's enemy is the first ancestor that is one; its main body is no bone.
  for (GameObject* o = bone.gameObject().parent(); o; o = o->parent())
    if (EnemyBody* enemy = EnemyBody::Of(*o)) return enemy->death;
  return false;
}

bool BodyClearance::LoosePiece(const Rigidbody& body) {
  if (body.isKinematic()) return false;
  const GameObject* pool = body.gameObject().parent();
  return pool && pool->name == DestructionManager::kFragmentsPool;
}

namespace {

/// The enemy a dead bone belongs to.
EnemyBody* EnemyOf(const Rigidbody& bone) {
  for (GameObject* o = bone.gameObject().parent(); o; o = o->parent())
    if (EnemyBody* enemy = EnemyBody::Of(*o)) return enemy;
  return nullptr;
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

}  // namespace

void BodyClearance::OnPhysicsStep() {
  if (radius <= 0) return;
  const Transform& t = transform();
  Vec3 eye = t.position();
  Vec3 side = t.right();
  side = Vec3(side.x, 0, side.z);
  side = glm::length(side) > 1e-4f ? glm::normalize(side) : Vec3(1, 0, 0);
  Vec3 ahead{-side.z, 0, side.x};  // the view's heading on the floor (left-handed, y up)
  // The column stops short of the floor the player stands on (the rig's feet).
  float floorY = t.parent() ? t.parent()->position().y : eye.y - columnDepth;
  float drop = std::clamp(eye.y - (floorY + kColumnAboveFloor), 0.0f, columnDepth);
  Vec3 bottom = eye + ahead * (columnLead * drop / std::max(columnDepth, 1e-3f)) - Vec3(0, drop, 0);
  // Spheres down the column, a radius apart at most, the eye's own first.
  int spheres = 1 + int(std::ceil(glm::length(bottom - eye) / radius));
  std::vector<Rigidbody*> seen;
  for (int i = 0; i < spheres; ++i) {
    Vec3 centre = glm::mix(eye, bottom, spheres > 1 ? float(i) / float(spheres - 1) : 0.0f);
    for (Collider* c : Physics::OverlapSphere(world(), centre, radius)) {
      Rigidbody* body = c->attachedRigidbody();
      if (!body || std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
      seen.push_back(body);
      if (DeadBone(*body)) {
        // A body goes aside as one: to the side its pelvis lies on, so its bones are not
        // pulled apart to both sides and left lying where they were.
        EnemyBody* enemy = EnemyOf(*body);
        const Rigidbody* pelvis =
            enemy && enemy->GetRigidbodies.size() > 1 ? enemy->GetRigidbodies[1].get() : nullptr;
        Vec3 at = pelvis ? pelvis->position() : body->position();
        Ease(*body, eye, bottom, ahead, side, glm::dot(at - eye, side) < 0 ? -1.0f : 1.0f);
      } else if (LoosePiece(*body)) {
        Ease(*body, eye, bottom, ahead, side,
             glm::dot(body->position() - eye, side) < 0 ? -1.0f : 1.0f);
      }
    }
  }
  HideAtTheEye(eye);
}

void BodyClearance::Ease(Rigidbody& body, const Vec3& top, const Vec3& bottom, const Vec3& ahead,
                         const Vec3& side, float sideSign) const {
  // Away across the floor from the column, never down into it or up over the view. What lies
  // ahead of the camera, or right under it, goes to `sideSign`'s side, so a heap at a wall
  // opens instead of being pressed into the wall.
  Vec3 near = ClosestOnSegment(body.position(), top, bottom);
  Vec3 off = body.position() - near;
  Vec3 away{off.x, 0, off.z};
  float flat = glm::length(away);
  Vec3 out = flat > 0.05f ? away / flat : Vec3(0);
  if (flat > 0.05f && glm::dot(out, ahead) < 0.7f && glm::dot(out, side) * sideSign >= 0) {
    away = out;
  } else {
    // Ahead, under the column or on the far side: out of the way to the body's side and,
    // for what is ahead, on ahead too.
    Vec3 on = ahead * std::max(glm::dot(out, ahead), 0.0f);
    away = glm::normalize(side * sideSign + on);
  }
  float depth = 1 - std::min(glm::length(off) / radius, 1.0f);
  float want = clearSpeed * depth;
  Vec3 v = body.velocity();
  float now = glm::dot(v, away);
  if (now < want) body.SetVelocity(v + away * (want - now));
}

void BodyClearance::HideAtTheEye(const Vec3& eye) {
  std::vector<Ref<Component>> now;
  auto hide = [&](GameObject& o) {
    auto add = [&](Component* r) {
      Ref<Component> ref(r);
      if (std::find(now.begin(), now.end(), ref) == now.end()) now.push_back(ref);
    };
    for (auto* r : o.GetComponentsInChildren<SkinnedMeshRenderer>()) add(r);
    for (auto* r : o.GetComponentsInChildren<MeshRenderer>()) add(r);
  };
  if (hideRadius > 0) {
    std::vector<Rigidbody*> seen;
    for (Collider* c : Physics::OverlapSphere(world(), eye, hideRadius)) {
      Rigidbody* body = c->attachedRigidbody();
      if (!body || std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
      seen.push_back(body);
      if (DeadBone(*body)) {
        if (EnemyBody* enemy = EnemyOf(*body)) hide(enemy->gameObject());
      } else if (LoosePiece(*body)) {
        hide(body->gameObject());
      }
    }
  }
  auto has = [](const std::vector<Ref<Component>>& list, const Ref<Component>& r) {
    return std::find(list.begin(), list.end(), r) != list.end();
  };
  // Shown again: what this component hid and is no longer at the eye.
  for (Ref<Component>& r : hidden_)
    if (r && !has(now, r)) r->SetEnabled(true);
  // Hidden: what is at the eye and showing. A renderer something else turned off stays theirs.
  std::vector<Ref<Component>> next;
  for (Ref<Component>& r : now) {
    if (!r) continue;
    if (has(hidden_, r)) {
      next.push_back(r);
    } else if (r->enabled()) {
      r->SetEnabled(false);
      next.push_back(r);
    }
  }
  hidden_ = std::move(next);
}

void BodyClearance::OnDisable() {
  for (Ref<Component>& r : hidden_)
    if (r) r->SetEnabled(true);
  hidden_.clear();
}

}  // namespace fw::game
