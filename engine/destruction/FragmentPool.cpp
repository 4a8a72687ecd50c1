// The kit's fixed set of loose pieces.
#include "engine/destruction/FragmentPool.h"

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

// Builds a fixed number of box bodies up front and lends them out as flying pieces. Take claims an
// inactive slot, or the oldest active one when none is free, and stamps it with an end time and a
// rising sequence number. Expire and ReleaseAll hand slots back through PutAway, which deactivates
// the object; the object's active flag is what marks a slot as in use. A capacity of zero or less
// still makes one piece.
FragmentPool::FragmentPool(World& world, Transform& parent, int capacity) : world_(world) {
  slots_.resize(size_t(capacity > 0 ? capacity : 1));
  for (size_t i = 0; i < slots_.size(); ++i) {
    // Named with "piece" so that bodies let debris through.
    GameObject& o = world.CreateObject("piece " + std::to_string(i), &parent);
    o.SetActive(false);
    o.AddComponent<MeshRenderer>();
    o.AddComponent<BoxCollider>();
    o.AddComponent<Rigidbody>();
    slots_[i].object = Ref<GameObject>(&o);
    slots_[i].body = Ref<Rigidbody>(o.GetComponent<Rigidbody>());
  }
}

Rigidbody* FragmentPool::Take(const FragmentLook& look, const Vec3& position, const Quat& rotation,
                              const Vec3& velocity, float lifetime) {
  Slot* pick = nullptr;
  for (Slot& s : slots_) {
    if (!s.object) continue;
    if (!s.object->activeSelf()) {
      pick = &s;
      break;
    }
    if (!pick || s.takenAt < pick->takenAt) pick = &s;
  }
  if (!pick) return nullptr;
  if (pick->object->activeSelf()) {
    ++recycled_;
    PutAway(*pick);
  }
  GameObject& o = *pick->object;
  // The slot remembers the last look it was given, so the mesh is set again only when the model or
  // its parameters differ.
  if (pick->model != look.model || !(pick->params == look.params)) {
    if (auto* mesh = o.GetComponent<MeshRenderer>()) mesh->SetModel(look.model, look.params);
    pick->model = look.model;
    pick->params = look.params;
  }
  if (auto* box = o.GetComponent<BoxCollider>()) box->SetSize(look.size);
  o.transform().SetPositionAndRotation(position, rotation);
  o.SetActive(true);
  Rigidbody& body = *pick->body;
  body.SetMass(look.mass);
  body.SetKinematic(false);
  body.SetUseGravity(true);
  body.SetVelocity(velocity);
  // Spin is derived from the launch velocity with its axes swapped: {1, 2, 3} gives {6, 3, 4}.
  body.SetAngularVelocity({velocity.z * 2, velocity.x * 3, velocity.y * 2});
  pick->until = world_.time.time + lifetime;
  pick->takenAt = ++taken_;
  return &body;
}

void FragmentPool::Expire(double now) {
  // Put-away slots keep their old end time, so the active test must come first.
  for (Slot& s : slots_)
    if (s.object && s.object->activeSelf() && now >= s.until) PutAway(s);
}

void FragmentPool::ReleaseAll() {
  for (Slot& s : slots_)
    if (s.object && s.object->activeSelf()) PutAway(s);
}

int FragmentPool::alive() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (s.object && s.object->activeSelf()) ++n;
  return n;
}

void FragmentPool::PutAway(Slot& slot) {
  if (slot.body) slot.body->SetVelocity({0, 0, 0});
  slot.object->SetActive(false);
}

}  // namespace fw
