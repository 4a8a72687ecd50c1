// The destruction kit's manager: its pools and the count of loose props.
#include "engine/destruction/DestructionManager.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

DestructionManager::DestructionManager() = default;
DestructionManager::~DestructionManager() = default;

void DestructionManager::Describe(TypeBuilder<DestructionManager>&) {}

void DestructionManager::OnCreate() {
  gameObject().name = kObjectName;
  Pool(kFragmentsPool);
  Pool(kParticlesPool);
  // Building the pieces here keeps that cost out of the first break; pieces() would otherwise make
  // them on first use.
  pieces();
}

void DestructionManager::OnFrame() {
  if (pieces_) pieces_->Expire(world().time.time);
}

GameObject* DestructionManager::Find(const World& world) {
  return world.Find(kObjectName);
}

DestructionManager* DestructionManager::Of(const World& world) {
  GameObject* o = Find(world);
  return o ? o->GetComponent<DestructionManager>() : nullptr;
}

FragmentPool& DestructionManager::pieces() {
  if (!pieces_) pieces_ = std::make_unique<FragmentPool>(world(), Fragments());
  return *pieces_;
}

void DestructionManager::Loose(Rigidbody& body) {
  // A body already in the ring keeps its slot and its age, so reporting it twice stops no other
  // prop.
  for (auto& r : loose_)
    if (r.get() == &body) return;
  Ref<Rigidbody>& slot = loose_[size_t(nextLoose_)];
  // nextLoose_ points at the oldest entry once the ring is full: the 17th body wraps to slot 0 and
  // stops the first. An empty slot is simply filled.
  if (slot && slot.get() != &body) {
    slot->SetVelocity({0, 0, 0});
    slot->SetKinematic(true);
  }
  slot = Ref<Rigidbody>(&body);
  nextLoose_ = (nextLoose_ + 1) % kMaxLoose;
}

int DestructionManager::looseCount() const {
  int n = 0;
  // The kinematic flag decides, not speed, so a non-kinematic prop lying still counts too.
  for (auto& r : loose_)
    if (r && !r->isKinematic()) ++n;
  return n;
}

void DestructionManager::ReleaseAll() {
  if (pieces_) pieces_->ReleaseAll();
  // Only the references are dropped; the bodies keep their motion.
  for (auto& r : loose_) r.reset();
  nextLoose_ = 0;
}

Transform& DestructionManager::Pool(std::string_view name) {
  Transform& self = transform();
  // Matches direct children by exact name, so a renamed pool would be created anew.
  for (int i = 0; i < self.childCount(); ++i)
    if (self.GetChild(i).gameObject().name == name) return self.GetChild(i);
  return world().CreateObject(std::string(name), &self).transform();
}

}  // namespace fw
