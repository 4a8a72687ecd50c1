// The collider base: registration with the physics system and run-time changes.
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

namespace {
// Gives every collider its identity, its link to the physics system and the Bullet shape built
// from its fields. Enabling only queues a collider; the system's Flush later attaches it, calling
// MakeShape for its geometry. A setter stores its value and calls ShapeChanged, which rebuilds an
// attached collider at once and leaves a waiting one alone. Queries on attachment flush first, so
// they never answer from a half-registered state. MakeShape bakes in the scale but leaves out the
// centre, which the pose carries.
std::atomic<uint64_t> gNextColliderId{1};
}

Collider::Collider() : id_(gNextColliderId++) {}

// Does nothing after OnDisable, which has already cleared registered_. The Silent removal calls no
// handlers and only marks the body's shape dirty instead of rebuilding it, which matters because
// the derived part, and with it MakeShape, is already gone here.
Collider::~Collider() {
  if (system_ && registered_) system_->Remove(*this, PhysicsSystem::Removal::Silent);
}

// The system is looked up on each enable; in a world without one system_ stays null and the
// collider is never simulated.
void Collider::OnEnable() {
  system_ = PhysicsSystem::Of(world());
  if (system_) system_->Add(*this);
}

void Collider::OnDisable() {
  if (system_) system_->Remove(*this, PhysicsSystem::Removal::Disable);
}

// Reattach flushes, detaches and flushes again, so the new shape is in the world on return. For a
// solid part of a body this rebuilds the whole body, so several setters in a row cost several
// rebuilds.
void Collider::ShapeChanged() {
  // A collider still waiting to be attached reads its fields when it is.
  if (system_ && registered_ && attached_) system_->Reattach(*this);
}

void Collider::SetTrigger(bool value) {
  if (isTrigger_ == value) return;
  // The flag changes while the collider is still attached the old way; DetachCollider therefore
  // goes by object_ and body_, not by this flag.
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
  if (!Finite("SetCenter", {c.x, c.y, c.z})) return;
  center_ = c;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  if (!Finite("SetFriction", {f})) return;
  friction_ = f;
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  if (!Finite("SetBounciness", {b})) return;
  bounciness_ = b;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (system_ && registered_) {
    // A collider enabled a moment ago is still queued and its body_ is null until the flush
    // attaches it.
    system_->Flush();
    return body_;
  }
  // Unregistered colliders have no stored body, so the answer is worked out from the hierarchy:
  // the nearest active, enabled body, starting at the collider's own object.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    for (auto* r : o->GetComponents<Rigidbody>())
      if (r->isActiveAndEnabled()) return r;
  return nullptr;
}

bool Collider::simulated() const {
  if (!system_ || !registered_) return false;
  system_->Flush();
  return attached_;
}

Bounds Collider::bounds() const {
  Vec3 scale = glm::abs(transform().lossyScale());
  // The shape takes the absolute scale but the centre keeps its sign, so mirroring moves the box
  // to the other side: centre x 1 at scale x -2 gives an offset of -2 and a shape scaled by 2.
  btTransform pose =
      ToBt(transform().position(), transform().rotation()) *
      btTransform(btQuaternion::getIdentity(), ToBt(center_ * transform().lossyScale()));
  std::unique_ptr<btCollisionShape> temp;
  const btCollisionShape* shape = shape_.get();
  // A collider that is not attached has no shape, so a temporary one is built for this call; temp
  // keeps it alive until the box is read.
  if (!shape) {
    temp = MakeShape(scale, false);
    shape = temp.get();
  }
  btVector3 mn, mx;
  shape->getAabb(pose, mn, mx);
  return Bounds::FromMinMax(ToVec3(mn), ToVec3(mx));
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetSize(const Vec3& s) {
  if (!Finite("SetSize", {s.x, s.y, s.z})) return;
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale, bool) const {
  // Negative sizes count as positive, and the floor keeps a flat box from having a zero extent.
  Vec3 he = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(he));
  // The default margin would swallow thin boxes (walls, doors).
  float thinnest = std::min({he.x, he.y, he.z});
  // A wall 0.02 thick has a half extent of 0.01 and gets a margin of 0.005; a box 1 thick keeps
  // 0.04.
  box->setMargin(std::min(0.04f, thinnest * 0.5f));
  return box;
}

void SphereCollider::SetRadius(float r) {
  if (!Finite("SetRadius", {r})) return;
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale, bool) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes 1.
  float s = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(radius_) * s));
}

void CapsuleCollider::SetRadius(float r) {
  if (!Finite("SetRadius", {r})) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!Finite("SetHeight", {h})) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale, bool) const {
  int axis = std::clamp(direction_, 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, scale[i]);
  float r = std::max(1e-4f, std::abs(radius_) * across);
  float h = std::abs(height_) * scale[axis];
  // Bullet's capsule height leaves out the caps. Radius 0.5 and height 2 along y at scale (1, 3,
  // 1) give r = 0.5, h = 6 and a cylinder of 5; a height below twice the radius gives 0, a plain
  // sphere.
  float cylinder = std::max(0.0f, h - 2 * r);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

// Defined here because the header only forward-declares btTriangleMesh, and mesh_ needs the full
// type to be destroyed.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
  convex_ = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale,
                                                          bool onDynamicBody) const {
  if (vertices_.empty()) return std::make_unique<btEmptyShape>();
  if (convex_ || onDynamicBody) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; recalcLocalAabb then does it once
    // for all of them.
    for (auto& v : vertices_) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    return hull;
  }
  auto mesh = std::make_unique<btTriangleMesh>();
  int n = int(vertices_.size());
  // Leftover indices are dropped: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // skip bad indices
    mesh->addTriangle(ToBt(vertices_[a] * scale), ToBt(vertices_[b] * scale),
                      ToBt(vertices_[c] * scale));
  }
  if (mesh->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The Bvh shape refers to the triangle mesh without owning it, so mesh_ must live as long as the
  // shape does.
  mesh_ = std::move(mesh);  // the old shape, if any, is gone before a new one is made
  return shape;
}

void RegisterPhysicsTypes(Registry& registry) {
  registry.Add<Rigidbody>();
  registry.Add<BoxCollider>();
  registry.Add<SphereCollider>();
  registry.Add<CapsuleCollider>();
  registry.Add<MeshCollider>();
  registry.Add<RagdollJoint>();
}

}  // namespace fw
