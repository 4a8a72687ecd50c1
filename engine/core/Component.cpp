// Component identity, enabling, and the doors to delayed calls and routines.
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

// Gives a component its identity, its on/off switch and its doors to delayed calls and routines,
// whose bookkeeping is left to World. The constructor points a shared anchor at the component and
// the destructor clears it, so whoever still holds the anchor can see that the target is gone.
// World and transform are reached through object_, which must be set before those calls.
Component::Component() : anchor_(std::make_shared<detail::Anchor>()) {
  anchor_->target = this;
}

Component::~Component() {
  anchor_->target = nullptr;
}

Transform& Component::transform() const {
  return object_->transform();
}

World& Component::world() const {
  return object_->world();
}

std::string Component::DebugName() const {
  return (type_ ? type_->name : std::string("Component")) + " on '" +
         (object_ ? object_->name : std::string("?")) + "'";
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  // Setting the current value again runs no handler, and a component marked failed_ can be
  // switched off but not back on.
  if (enabled_ == value || (value && failed_)) return;
  enabled_ = value;
  if (!object_ || !object_->activeInHierarchy() || destroyed_) return;
  World& w = world();
  if (value)
    w.ActivateComponent(*this);
  else if (enabledCalled_) {
    // Cleared before the handler runs, so code reached from OnDisable already sees the enabled
    // period as over.
    enabledCalled_ = false;
    w.Guard("OnDisable", this, [this] { OnDisable(); });
  }
}

void Component::Invoke(std::string_view name, float delay) {
  const Operation* op = type_ ? type_->FindOp(name) : nullptr;
  if (!op) {
    Log::Warning("Invoke: " + DebugName() + " has no operation '" + std::string(name) + "'");
    return;
  }
  world().ScheduleCall(*this, *op, delay);
}

std::string_view Component::OperationName(MemberOp method) const {
  if (type_)
    for (auto& op : type_->ops)
      if (op.member && op.member == method) return op.name;
  return {};
}

void Component::InvokeMember(MemberOp method, float delay) {
  std::string_view name = OperationName(method);
  if (name.empty()) {
    Log::Warning("Invoke: " + DebugName() + " has no registered operation for that member");
    return;
  }
  Invoke(name, delay);
}

void Component::CancelInvoke(std::string_view name) {
  world().CancelCalls(*this, name);
}
void Component::CancelInvoke() {
  world().CancelCalls(*this);
}
bool Component::IsInvoking(std::string_view name) const {
  return world().HasCalls(*this, name);
}

void Component::StartRoutine(Routine routine) {
  world().AddRoutine(*this, std::move(routine));
}
void Component::StopAllRoutines() {
  world().StopRoutines(*this);
}

}  // namespace fw
