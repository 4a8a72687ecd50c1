// The base of every behaviour: handlers the frame loop calls, delayed calls, routines.
//
// Handlers are named for when they run. A type only pays for the handlers it overrides: the
// type registry notes which per-frame and per-step handlers a type has and the world calls only
// those.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"

namespace fw {

class GameObject;
class Transform;
class World;
class Collider;
class Routine;
struct TypeInfo;
struct Contact;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // ---- Handlers, in the order a component meets them ----
  /// Once, when the object is first active in the hierarchy (during instantiation if it is).
  virtual void OnCreate() {}
  /// Each time the component becomes enabled and active.
  virtual void OnEnable() {}
  /// Once, before the component's first frame.
  virtual void OnStart() {}
  /// Every physics step, before the physics world steps.
  virtual void OnPhysicsStep() {}
  /// Contact handlers: once when a touching pair begins, then every step while it touches.
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnContactEnd(const Contact&) {}
  /// Trigger handlers: the other party's collider.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  /// Every frame.
  virtual void OnFrame() {}
  /// Every frame, after animation: deferred work that must see the animated pose.
  virtual void OnLateFrame() {}
  /// The program was sent to the background (true) or came back (false).
  virtual void OnPause(bool) {}
  /// Each time the component stops being enabled and active.
  virtual void OnDisable() {}
  /// Once, as the component is destroyed.
  virtual void OnDestroyed() {}

  // ---- Identity ----
  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& type() const { return *type_; }
  /// "TypeName on 'object name'", for logs.
  std::string DebugName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  /// Its creation, enable or start handler threw: it is switched off for good and never runs
  /// half built.
  bool failed() const { return failed_; }
  bool destroyed() const { return destroyed_; }

  // ---- Named delayed calls, on scaled time ----
  /// Calls the operation `name` of this component after `delay` seconds of scaled time. Several
  /// calls of one name may be pending. They die with the component.
  void Invoke(std::string_view name, float delay);
  /// The same, naming the operation by its member: one of this component's own type or of any
  /// class it derives from (`Invoke(&EnemyBody::OnRag, 0)` from a kind of enemy), as long as
  /// this component's type registered it. Finding the name walks the type's operations.
  template <class T>
  void Invoke(void (T::*method)(), float delay) {
    static_assert(std::is_base_of_v<Component, T>, "an operation of a component");
    InvokeMember(static_cast<MemberOp>(method), delay);
  }
  /// Cancels every pending call of `name` on this component.
  void CancelInvoke(std::string_view name);
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "an operation of a component");
    CancelInvoke(OperationName(static_cast<MemberOp>(method)));
  }
  /// Cancels every pending call on this component.
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // ---- Resumable routines: wait a frame or some seconds ----
  /// Starts a routine owned by this component (engine/core/Routine.h). It stops when the
  /// component is destroyed or its object is deactivated.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class World;
  using MemberOp = void (Component::*)();
  /// The name this component's type registered `method` under, or "" if it did not.
  std::string_view OperationName(MemberOp method) const;
  void InvokeMember(MemberOp method, float delay);

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::shared_ptr<detail::Anchor> anchor_;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroyed_ = false;
  bool failed_ = false;
  long long order_ = 0;  // creation order: the order handlers run in
  // Its row in the world's table of where it keeps each component (World.cpp), while listed.
  size_t entry_ = size_t(-1);

  template <class U>
  friend class Ref;
};

}  // namespace fw
