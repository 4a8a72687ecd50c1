// The world: every live object, the frame loop, time, delayed calls and routines.
//
// One frame runs, in this order:
//   input events -> physics steps (each: OnPhysicsStep of all, the physics world step, then
//   contact and trigger handlers) -> start handlers due -> OnFrame of all -> due delayed calls
//   and routines -> animation (with its events) -> OnLateFrame (deferred work) -> render ->
//   end-of-frame destruction.
// Subsystems (physics, animation, interface, audio, rendering) plug into the phases as Systems.
// A handler that throws ends that one call; the world logs a warning naming the component and
// the operation and goes on.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fw {

/// Frame and physics timing. All delays of the game are in seconds of scaled time.
struct Time {
  /// Multiplies the advance of game time. 0 stands time still.
  float timeScale = 1;
  /// Scaled seconds of this frame (inside a physics step: the physics step).
  float deltaTime = 0;
  /// Real seconds of this frame.
  float unscaledDeltaTime = 0;
  /// Scaled seconds of one physics step. The game may set it every frame; values below
  /// kMinPhysicsStep are raised to it so a zero step never spins the loop. A change takes
  /// effect from the next step. When the time scale rises before the step is set again, the
  /// step grows with it (a step of one slow frame becomes one frame at the new scale), so the
  /// frame after the end of a slow motion runs no burst of stale steps.
  float fixedDeltaTime = 0.02f;
  /// At most this many physics steps in one frame; scaled time beyond is dropped.
  int maxPhysicsSteps = 8;
  /// Scaled and unscaled seconds since the world began.
  double time = 0;
  double unscaledTime = 0;
  /// Scaled time at the start of the current physics step.
  double fixedTime = 0;
  long long frameCount = 0;
  bool inPhysicsStep = false;
  /// Hit-stop: this many coming frames are drawn without advancing the game (no time, physics,
  /// handlers or calls), so the moment of a blow holds on screen. Counted in frames, not
  /// seconds, so recorded runs replay alike. Hold(n) never shortens a hold under way.
  int holdFrames = 0;
  void Hold(int frames) { holdFrames = std::max(holdFrames, frames); }

  static constexpr float kMinPhysicsStep = 0.001f;
};

/// A subsystem that runs in its phase of every frame (engine/core/System.h).
class System;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time time;

  // ---- Services: at most one of each type per world, owned by the world ----
  // What a component needs beyond its object (render settings, stored settings, the asset
  // store, the game's managers) is reached through its own world, so two worlds alive at once
  // share nothing and nothing outlives the world it belongs to. Finding one is a short linear
  // search over the few services a world has.
  /// The world's service of type T, or null.
  template <class T>
  T* FindService() const {
    for (auto& s : services_)
      if (s.key == ServiceKey<T>()) return static_cast<T*>(s.object.get());
    return nullptr;
  }
  /// The world's service of type T, made with T's default constructor on first use.
  template <class T>
  T& Service() {
    if (T* s = FindService<T>()) return *s;
    return SetService(std::make_unique<T>());
  }
  /// Hands the world its service of type T, replacing (and destroying) any before.
  template <class T>
  T& SetService(std::unique_ptr<T> service) {
    T& ref = *service;
    PutService(ServiceKey<T>(), std::shared_ptr<void>(std::move(service)));
    return ref;
  }
  /// Lends the world a service its owner keeps (null withdraws it). The owner withdraws it
  /// before it goes.
  template <class T>
  void LendService(T* service) {
    PutService(ServiceKey<T>(), std::shared_ptr<void>(service, [](void*) {}));
  }
  /// Makes `component` the world's one T (its level manager, its interface root, ...): what
  /// Instance<T>() returns until another takes the place or it is destroyed. Components claim
  /// the place as they are created, never in their constructors, so a template (data that
  /// never runs) or a copy in another world never takes it.
  template <class T>
  void SetInstance(T& component) {
    Service<InstanceSlot<T>>().held = Ref<T>(&component);
  }
  /// The world's one T, or null if none was set or it is gone.
  template <class T>
  T* Instance() const {
    auto* slot = FindService<InstanceSlot<T>>();
    return slot ? slot->held.get() : nullptr;
  }

  // ---- Objects ----
  /// A new empty object at the top level of the scene (or under `parent`).
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// A new empty object in the template store, where nothing runs.
  GameObject& CreateTemplateObject(std::string name);
  /// Copies `original` (a template or a live object) with all its children and components.
  /// References inside the copy that pointed into the original point to the copy's own parts.
  /// Creation handlers of the copy run before this returns.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                          bool worldPositionStays = false);
  GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  /// Destroys an object (and its children) at the end of this frame, after `delay` seconds if
  /// given.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component);
  /// Destroys at once. Refs read empty from here on.
  void DestroyImmediate(GameObject& object);
  /// Destroys every scene object except those kept across scene changes.
  void ClearScene();
  /// Keeps an object (top level) across ClearScene.
  void KeepAcrossScenes(GameObject& object);

  /// The first active object with `tag`, in creation order, or null.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  /// The first active object named `name`, depth first from the top, or null.
  GameObject* Find(std::string_view name) const;
  /// Every live component of type T (or of a type derived from it) on active objects, in
  /// creation order. Walks only the components of the types that are T, never the whole scene:
  /// the cost is the number of such components (sorted by creation when several types are T).
  template <class T>
  std::vector<T*> FindComponents() const {
    static_assert(std::is_base_of_v<Component, T>, "FindComponents looks for component types");
    std::vector<T*> out;
    const TypeQuery& q = QueryFor(
        ServiceKey<T>(), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    for (const TypeBucket* b : q.buckets)
      for (Component* c : b->items)
        if (c && !c->destroyed_ && c->gameObject().activeInHierarchy())
          out.push_back(static_cast<T*>(c));
    if (q.buckets.size() > 1)
      std::sort(out.begin(), out.end(), [](const T* a, const T* b) {
        return static_cast<const Component*>(a)->order_ < static_cast<const Component*>(b)->order_;
      });
    return out;
  }
  /// The scene's top-level objects.
  std::vector<GameObject*> Roots() const;
  size_t objectCount() const { return objectCount_; }

  // ---- The frame ----
  /// Runs one frame of `realSeconds` (headless runs use 1/60).
  void Frame(float realSeconds);
  /// Plugs a subsystem into the frame phases. The world owns it. (S's own header brings in
  /// engine/core/System.h.)
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  /// Tells components the program went to the background (true) or came back (false).
  void Pause(bool paused);
  bool paused() const { return paused_; }
  /// Asks the program to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Screen size in pixels (set by the app; headless uses the default portrait size).
  IVec2 screenSize{540, 960};
  /// Screen pixels per point (a CSS pixel in a browser, a window unit on the desktop): lengths
  /// a finger travels are the same on every screen when counted in points.
  float pixelsPerPoint = 1;
  /// Pixels at each edge of the screen that a notch, rounded corners or the system's bars may
  /// cover (set by the app; none by default). Controls and texts keep inside; the 3D view may
  /// run under them.
  struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
  };
  Insets safeInsets;

  /// Runs `fn` as a guarded call: an exception is logged as a warning naming `who` and `what`.
  bool Guard(const char* what, const Component* who, const std::function<void()>& fn);

  // ---- Delayed calls and routines (used through Component) ----
  void ScheduleCall(Component& c, const struct Operation& op, float delay);
  void CancelCalls(const Component& c, std::string_view name);
  void CancelCalls(const Component& c);
  bool HasCalls(const Component& c, std::string_view name) const;
  void AddRoutine(Component& c, Routine r);
  void StopRoutines(const Component& c);

  // ---- For engine subsystems ----
  /// Every component of the scene not yet destroyed, in creation order (may hold nulls).
  /// Components of templates are not among them until they join the scene.
  const std::vector<Component*>& allComponents() const { return all_; }
  /// Counts additions and removals of components whose types have contact or trigger
  /// handlers, so the physics layer knows when to judge again who hears its pairs.
  long long listenerChanges() const { return listenerChanges_; }
  /// Runs handler `fn` on every started, enabled and active component whose type has it.
  void ForEachActive(bool TypeInfo::*has, const std::function<void(Component&)>& fn);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  template <class T>
  struct InstanceSlot {
    Ref<T> held;
  };
  template <class T>
  static const void* ServiceKey() {
    static const char key = 0;  // one address per type, in every translation unit
    return &key;
  }
  void PutService(const void* key, std::shared_ptr<void> object);
  struct ServiceSlot {
    const void* key;
    std::shared_ptr<void> object;
  };

  // The scene's components by registered type, so a search by type walks only the types that
  // match. A type's bucket lists its components in creation order (nulls mark the removed until
  // the bucket is compacted). A query (one per C++ type searched for) holds the buckets whose
  // type is, or derives from, the type searched for; a bucket is judged for a query once, by
  // asking one of its live components.
  struct TypeQuery;
  struct TypeBucket {
    const TypeInfo* type = nullptr;
    std::vector<Component*> items;
    size_t nulls = 0;
    std::vector<TypeQuery*> unjudged;  // queries made while the bucket had no live component
  };
  struct TypeQuery {
    bool (*accepts)(const Component&) = nullptr;
    std::vector<TypeBucket*> buckets;  // in the order the buckets were made
  };
  const TypeQuery& QueryFor(const void* key, bool (*accepts)(const Component&)) const;
  void Judge(TypeQuery& q, TypeBucket& b, const Component& sample) const;
  void CompactBucket(TypeBucket& b);

  struct PendingCall {
    Ref<Component> target;
    const Operation* op;
    double due;
    long long seq;
  };
  struct RunningRoutine {
    Ref<Component> owner;
    std::unique_ptr<Routine> routine;
    double resumeAt = 0;
    bool realTime = false;
  };
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due;
  };

  void Register(Component& c);
  void Unregister(Component& c);
  struct Places;
  /// The row of `c` in the table, made if it has none.
  Places& PlacesOf(Component& c);
  void TagChanged(GameObject& o, const std::string& oldTag);
  void ObjectAdded(GameObject& o);
  void ObjectRemoved(GameObject& o);
  void RunCreation(GameObject& root);
  void ActivateTree(GameObject& o);
  void ActivateComponent(Component& c);
  void SwitchOff(Component& c);
  void MoveBetweenStores(GameObject& o, bool toTemplates);
  void DeactivateTree(GameObject& o);
  void DestroyNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void RunStarts();
  void RunCalls();
  void RunRoutines();
  void EndOfFrame();
  void Compact();
  /// A copy of `original` under `parent` with its references remapped, not yet activated.
  GameObject& PlaceCopy(const GameObject& original, Transform* parent);
  std::unique_ptr<GameObject> CopyTree(const GameObject& src,
                                       std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                                       std::vector<std::pair<const Component*, Component*>>& comps);

  // Declared first, so they go last: components and systems may use them as they leave.
  std::vector<ServiceSlot> services_;
  // Where each scene component is kept: its place in the list of all, in each per-handler list
  // and in its type's bucket. Only World.cpp knows the rows, so changing them rebuilds one file.
  struct ComponentTable;
  std::unique_ptr<ComponentTable> table_;
  std::unique_ptr<GameObject> sceneRoot_;
  std::unique_ptr<GameObject> templateRoot_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<Component*> all_;
  // The components whose types have OnPhysicsStep, OnFrame and OnLateFrame, in creation order,
  // so each phase walks only those (nulls mark the destroyed until the next compaction).
  std::vector<Component*> handlerLists_[3];
  std::vector<Component*> startQueue_;
  std::vector<std::unique_ptr<TypeBucket>> buckets_;  // in the order the types first came
  std::unordered_map<const TypeInfo*, TypeBucket*> bucketOf_;
  mutable std::unordered_map<const void*, std::unique_ptr<TypeQuery>> queries_;
  std::unordered_map<std::string, std::vector<GameObject*>> tags_;
  std::vector<PendingCall> calls_;
  std::vector<PendingCall> firing_;  // the calls of the current pass, cancellable mid-pass
  std::vector<RunningRoutine> routines_;
  std::vector<PendingDestroy> destroys_;
  std::vector<GameObject*> kept_;
  void AdjustStepToScale(float scale);
  double accumulator_ = 0;
  float stepSeen_ = 0.02f;  // the physics step left by the last frame's steps
  float stepScale_ = 1;     // the time scale the physics step was set for
  float frameScale_ = 1;    // the time scale of the last frame that ran
  long long listenerChanges_ = 0;
  long long nextOrder_ = 1;
  long long callSeq_ = 0;
  size_t objectCount_ = 0;
  size_t nullCount_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
};

}  // namespace fw
