// The frame loop and the life of objects: creation, activation, copies, destruction.
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/TypeInfo.h"

namespace fw {
struct World::Places {
  static constexpr size_t kNone = size_t(-1);
  size_t all = kNone;
  size_t handler[3] = {kNone, kNone, kNone};
  size_t type = kNone;
};

struct World::ComponentTable {
  std::vector<Places> rows;
  std::vector<size_t> unused;  // rows of components no longer listed, to hand out again
};

World::Places& World::PlacesOf(Component& c) {
  ComponentTable& t = *table_;
  if (c.entry_ == Places::kNone) {
    if (!t.unused.empty()) {
      c.entry_ = t.unused.back();
      t.unused.pop_back();
      t.rows[c.entry_] = Places{};
    } else {
      c.entry_ = t.rows.size();
      t.rows.emplace_back();
    }
  }
  return t.rows[c.entry_];
}

World::World() : table_(std::make_unique<ComponentTable>()) {
  sceneRoot_ = std::make_unique<GameObject>(*this, "<scene>");
  sceneRoot_->activeInHierarchy_ = true;
  templateRoot_ = std::make_unique<GameObject>(*this, "<templates>");
  templateRoot_->isTemplate_ = true;
  templateRoot_->activeSelf_ = false;
}

World::~World() {
  // Components leave their systems through their destruction handlers, so those run first,
  // while every system still exists; only then do the systems go.
  kept_.clear();
  for (GameObject* r : Roots()) DestroyImmediate(*r);
  sceneRoot_.reset();
  templateRoot_.reset();
  systems_.clear();
  // Services go in the reverse order they came, so a later one may use an earlier one.
  while (!services_.empty()) services_.pop_back();
}

void World::PutService(const void* key, std::shared_ptr<void> object) {
  for (auto& s : services_)
    if (s.key == key) {
      std::shared_ptr<void> old = std::move(s.object);
      s.object = std::move(object);
      return;  // `old` goes here, after the slot holds the new one
    }
  services_.push_back({key, std::move(object)});
}

bool World::Guard(const char* what, const Component* who, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::Warning(std::string(what) + " of " + (who ? who->DebugName() : std::string("?")) +
                 " failed: " + e.what());
  } catch (...) {
    Log::Warning(std::string(what) + " of " + (who ? who->DebugName() : std::string("?")) +
                 " failed");
  }
  return false;
}

// ---------------------------------------------------------------- registration

namespace {
bool HasHandler(const TypeInfo& t, int kind) {
  return kind == 0 ? t.hasPhysicsStep : kind == 1 ? t.hasFrame : t.hasLateFrame;
}
}  // namespace

// Only components of the scene are listed: a template's are data until a copy of them (or the
// template itself, moved into the scene) joins, so no scan and no handler list ever sees them.
void World::Register(Component& c) {
  if (c.object_->isTemplate_ || c.destroyed_) return;
  Places& at = PlacesOf(c);
  if (at.all < all_.size() && all_[at.all] == &c) return;  // listed already
  c.order_ = nextOrder_++;
  at.all = all_.size();
  all_.push_back(&c);
  if (c.type_->hasContact || c.type_->hasTrigger) ++listenerChanges_;
  for (int k = 0; k < 3; ++k)
    if (HasHandler(*c.type_, k)) {
      at.handler[k] = handlerLists_[k].size();
      handlerLists_[k].push_back(&c);
    }
  TypeBucket*& bucket = bucketOf_[c.type_];
  if (!bucket) {
    buckets_.push_back(std::make_unique<TypeBucket>());
    bucket = buckets_.back().get();
    bucket->type = c.type_;
    for (auto& [key, q] : queries_) Judge(*q, *bucket, c);
  } else if (!bucket->unjudged.empty()) {
    std::vector<TypeQuery*> waiting = std::move(bucket->unjudged);
    bucket->unjudged.clear();
    for (TypeQuery* q : waiting) Judge(*q, *bucket, c);
  }
  at.type = bucket->items.size();
  bucket->items.push_back(&c);
}

const World::TypeQuery& World::QueryFor(const void* key, bool (*accepts)(const Component&)) const {
  auto [it, made] = queries_.try_emplace(key);
  if (!made) return *it->second;
  it->second = std::make_unique<TypeQuery>();
  TypeQuery& q = *it->second;
  q.accepts = accepts;
  for (auto& b : buckets_) {
    auto live = std::find_if(b->items.begin(), b->items.end(), [](Component* c) { return c; });
    if (live != b->items.end())
      Judge(q, *b, **live);
    else
      b->unjudged.push_back(&q);  // judged by the next component of its type to come
  }
  return q;
}

void World::Judge(TypeQuery& q, TypeBucket& b, const Component& sample) const {
  if (!q.accepts(sample)) return;
  // Buckets stay in the order they were made, whenever they are judged.
  auto made = [this](const TypeBucket* x) {
    for (size_t i = 0; i < buckets_.size(); ++i)
      if (buckets_[i].get() == x) return i;
    return buckets_.size();
  };
  size_t at = made(&b);
  auto pos = std::find_if(q.buckets.begin(), q.buckets.end(),
                          [&](const TypeBucket* x) { return made(x) > at; });
  q.buckets.insert(pos, &b);
}

void World::CompactBucket(TypeBucket& b) {
  b.items.erase(std::remove(b.items.begin(), b.items.end(), nullptr), b.items.end());
  for (size_t i = 0; i < b.items.size(); ++i) PlacesOf(*b.items[i]).type = i;
  b.nulls = 0;
}

void World::Unregister(Component& c) {
  // The lists are compacted at the end of a frame; until then a null marks the hole.
  std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
  if (c.entry_ == Places::kNone) return;
  Places& at = PlacesOf(c);
  if (at.all < all_.size() && all_[at.all] == &c) {
    all_[at.all] = nullptr;
    ++nullCount_;
    if (c.type_->hasContact || c.type_->hasTrigger) ++listenerChanges_;
  }
  for (int k = 0; k < 3; ++k) {
    auto& list = handlerLists_[k];
    if (at.handler[k] < list.size() && list[at.handler[k]] == &c) list[at.handler[k]] = nullptr;
  }
  if (auto it = bucketOf_.find(c.type_); it != bucketOf_.end()) {
    TypeBucket& b = *it->second;
    if (at.type < b.items.size() && b.items[at.type] == &c) {
      b.items[at.type] = nullptr;
      ++b.nulls;
    }
  }
  table_->unused.push_back(c.entry_);
  c.entry_ = Places::kNone;
}

void World::TagChanged(GameObject& o, const std::string& oldTag) {
  if (o.isTemplate_ || o.destroying_) return;
  if (!oldTag.empty()) {
    auto& v = tags_[oldTag];
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
  }
  if (!o.tag_.empty()) tags_[o.tag_].push_back(&o);
}

void World::ObjectAdded(GameObject& o) {
  ++objectCount_;
  if (!o.isTemplate_ && !o.tag_.empty()) tags_[o.tag_].push_back(&o);
  for (auto& ch : o.children_) ObjectAdded(*ch);
}

void World::ObjectRemoved(GameObject& o) {
  --objectCount_;
  if (!o.isTemplate_ && !o.tag_.empty()) {
    auto& v = tags_[o.tag_];
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
  }
  for (auto& ch : o.children_) ObjectRemoved(*ch);
}

void World::MoveBetweenStores(GameObject& o, bool toTemplates) {
  if (!o.isTemplate_ && !o.tag_.empty()) {
    auto& v = tags_[o.tag_];
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
  }
  o.isTemplate_ = toTemplates;
  if (!o.isTemplate_ && !o.tag_.empty()) tags_[o.tag_].push_back(&o);
  for (auto& c : o.components_) {
    if (toTemplates)
      Unregister(*c);
    else
      Register(*c);
  }
  for (auto& ch : o.children_) MoveBetweenStores(*ch, toTemplates);
}

// ---------------------------------------------------------------- activation

void World::ActivateComponent(Component& c) {
  if (c.destroyed_ || c.failed_ || c.object_->destroying_) return;
  if (!c.created_) {
    c.created_ = true;
    if (!Guard("OnCreate", &c, [&] { c.OnCreate(); })) return SwitchOff(c);
  }
  if (c.enabled_ && !c.enabledCalled_ && c.object_->activeInHierarchy_ && !c.destroyed_) {
    c.enabledCalled_ = true;
    if (!Guard("OnEnable", &c, [&] { c.OnEnable(); })) return SwitchOff(c);
    if (!c.started_) startQueue_.push_back(&c);
  }
}

void World::SwitchOff(Component& c) {
  // Half built, its other handlers would read what its set-up never made.
  c.failed_ = true;
  c.enabled_ = false;
  c.enabledCalled_ = false;
  Log::Warning(c.DebugName() + " is switched off: its set-up failed");
}

void World::ActivateTree(GameObject& o) {
  o.everActive_ = true;
  // Handlers may add components or children as they run: walk by index.
  for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
    ActivateComponent(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size() && o.activeInHierarchy_; ++i) {
    GameObject& ch = *o.children_[i];
    bool now = ch.activeSelf_ && !ch.isTemplate_;
    if (now && !ch.activeInHierarchy_) {
      ch.activeInHierarchy_ = true;
      ActivateTree(ch);
    }
  }
}

void World::DeactivateTree(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    StopRoutines(c);
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      Guard("OnDisable", &c, [&] { c.OnDisable(); });
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    GameObject& ch = *o.children_[i];
    if (ch.activeInHierarchy_) {
      ch.activeInHierarchy_ = false;
      DeactivateTree(ch);
    }
  }
}

// ---------------------------------------------------------------- creation and copies

GameObject& World::CreateObject(std::string name, Transform* parent) {
  GameObject* p = parent ? &parent->gameObject() : sceneRoot_.get();
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *o;
  ref.parent_ = p;
  ref.isTemplate_ = p->isTemplate_;
  p->children_.push_back(std::move(o));
  ObjectAdded(ref);
  ref.RefreshActive(p->activeInHierarchy_);
  return ref;
}

GameObject& World::CreateTemplateObject(std::string name) {
  return CreateObject(std::move(name), &templateRoot_->transform());
}

namespace {
class MapContext final : public CopyContext {
 public:
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  GameObject* MapObject(GameObject* o) const override {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* MapComponent(Component* c) const override {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};
}  // namespace

std::unique_ptr<GameObject> World::CopyTree(
    const GameObject& src, std::vector<std::pair<const GameObject*, GameObject*>>& objs,
    std::vector<std::pair<const Component*, Component*>>& comps) {
  auto o = std::make_unique<GameObject>(*this, src.name);
  o->tag_ = src.tag_;
  o->layer = src.layer;
  o->activeSelf_ = src.activeSelf_;
  o->transform_->localPosition_ = src.transform_->localPosition_;
  o->transform_->localRotation_ = src.transform_->localRotation_;
  o->transform_->localScale_ = src.transform_->localScale_;
  objs.emplace_back(&src, o.get());
  comps.emplace_back(src.transform_, o->transform_);
  for (auto& c : src.components_) {
    if (c.get() == src.transform_ || c->destroyed_) continue;
    if (!c->type_->createComponent)
      throw std::invalid_argument("cannot copy a " + c->type_->name + " component");
    auto copy = c->type_->createComponent();
    Component* raw = copy.get();
    copy->enabled_ = c->enabled_;
    o->Attach(std::move(copy), *c->type_);
    comps.emplace_back(c.get(), raw);
  }
  for (auto& ch : src.children_) {
    if (ch->destroying_) continue;
    auto child = CopyTree(*ch, objs, comps);
    child->parent_ = o.get();
    o->children_.push_back(std::move(child));
  }
  return o;
}

GameObject& World::PlaceCopy(const GameObject& original, Transform* parent) {
  std::vector<std::pair<const GameObject*, GameObject*>> objs;
  std::vector<std::pair<const Component*, Component*>> comps;
  std::unique_ptr<GameObject> copy = CopyTree(original, objs, comps);
  MapContext map;
  for (auto& [a, b] : objs) map.objects.emplace(a, b);
  for (auto& [a, b] : comps) map.components.emplace(a, b);
  for (auto& [a, b] : comps)
    for (auto& f : b->type_->fields) f.copy(b, a, map);
  GameObject* p = parent ? &parent->gameObject() : sceneRoot_.get();
  GameObject& ref = *copy;
  ref.parent_ = p;
  p->children_.push_back(std::move(copy));
  if (p->isTemplate_) MoveBetweenStores(ref, true);
  ObjectAdded(ref);
  ref.transform_->MarkDirty();
  return ref;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent,
                               bool worldPositionStays) {
  GameObject& copy = PlaceCopy(original, parent);
  if (worldPositionStays)
    copy.transform_->SetPositionAndRotation(original.transform_->position(),
                                            original.transform_->rotation());
  copy.RefreshActive(copy.parent_->activeInHierarchy_);
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
  // The pose is set before creation handlers run, so they see where the copy stands.
  GameObject& copy = PlaceCopy(original, parent);
  copy.transform_->SetPositionAndRotation(position, rotation);
  copy.RefreshActive(copy.parent_->activeInHierarchy_);
  return copy;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject& object, float delay) {
  if (&object == sceneRoot_.get() || &object == templateRoot_.get()) return;
  destroys_.push_back({Ref<GameObject>(&object), {}, time.time + std::max(0.0f, delay)});
}

void World::Destroy(Component& component) {
  if (&component == component.object_->transform_) return;
  destroys_.push_back({{}, Ref<Component>(&component), time.time});
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  StopRoutines(c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    Guard("OnDisable", &c, [&] { c.OnDisable(); });
  }
  if (c.created_) Guard("OnDestroyed", &c, [&] { c.OnDestroyed(); });
  c.destroyed_ = true;
  c.anchor_->target = nullptr;
  Unregister(c);
}

// Systems are walked by index: a handler a system calls may add a system (a service made on
// first use), which moves the list.
void World::DestroyNow(GameObject& o) {
  if (o.destroying_) return;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ObjectDestroying(o);
  o.destroying_ = true;
  // Children go first so a parent's handlers never see half-destroyed children.
  for (size_t i = o.children_.size(); i-- > 0;) DestroyNow(*o.children_[i]);
  for (size_t i = o.components_.size(); i-- > 0;) DestroyComponentNow(*o.components_[i]);
  o.anchor_->target = nullptr;
}

void World::DestroyImmediate(GameObject& object) {
  if (&object == sceneRoot_.get() || &object == templateRoot_.get() || object.destroying_) return;
  DestroyNow(object);
  ObjectRemoved(object);
  kept_.erase(std::remove(kept_.begin(), kept_.end(), &object), kept_.end());
  GameObject* p = object.parent_;
  auto& s = p->children_;
  auto it = std::find_if(s.begin(), s.end(), [&](auto& u) { return u.get() == &object; });
  if (it != s.end()) s.erase(it);  // frees the object and its children
}

void World::ClearScene() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Reset();
  std::vector<GameObject*> roots = Roots();
  for (GameObject* r : roots)
    if (std::find(kept_.begin(), kept_.end(), r) == kept_.end()) DestroyImmediate(*r);
}

void World::KeepAcrossScenes(GameObject& object) {
  GameObject* top = &object;
  while (top->parent_ && top->parent_ != sceneRoot_.get()) top = top->parent_;
  if (std::find(kept_.begin(), kept_.end(), top) == kept_.end()) kept_.push_back(top);
}

void World::EndOfFrame() {
  std::vector<PendingDestroy> due;
  auto keep = std::partition(destroys_.begin(), destroys_.end(),
                             [&](const PendingDestroy& d) { return d.due > time.time + 1e-9; });
  due.assign(std::make_move_iterator(keep), std::make_move_iterator(destroys_.end()));
  destroys_.erase(keep, destroys_.end());
  for (auto& d : due) {
    if (GameObject* o = d.object.get())
      DestroyImmediate(*o);
    else if (Component* c = d.component.get()) {
      GameObject& owner = c->gameObject();
      DestroyComponentNow(*c);
      auto& v = owner.components_;
      v.erase(std::remove_if(v.begin(), v.end(), [&](auto& u) { return u.get() == c; }), v.end());
    }
  }
  if (nullCount_ > 64 && nullCount_ * 4 > all_.size()) Compact();
  // A type whose components come and go often (sparks, markers) is compacted on its own, so
  // searches for it never walk many holes.
  for (auto& b : buckets_)
    if (b->nulls > 16 && b->nulls * 2 > b->items.size()) CompactBucket(*b);
}

void World::Compact() {
  all_.erase(std::remove(all_.begin(), all_.end(), nullptr), all_.end());
  for (size_t i = 0; i < all_.size(); ++i) PlacesOf(*all_[i]).all = i;
  for (int k = 0; k < 3; ++k) {
    auto& list = handlerLists_[k];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (size_t i = 0; i < list.size(); ++i) PlacesOf(*list[i]).handler[k] = i;
  }
  nullCount_ = 0;
}

// ---------------------------------------------------------------- queries

GameObject* World::FindWithTag(std::string_view tag) const {
  auto it = tags_.find(std::string(tag));
  if (it == tags_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy_ && !o->destroying_) return o;
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tags_.find(std::string(tag));
  if (it == tags_.end()) return out;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy_ && !o->destroying_) out.push_back(o);
  return out;
}

namespace {
GameObject* FindActiveByName(const GameObject& o, std::string_view name) {
  for (auto& ch : o.children()) {
    if (!ch->activeInHierarchy() || ch->destroying()) continue;
    if (ch->name == name) return ch.get();
    if (auto* f = FindActiveByName(*ch, name)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
  return FindActiveByName(*sceneRoot_, name);
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (auto& ch : sceneRoot_->children_) out.push_back(ch.get());
  return out;
}

// ---------------------------------------------------------------- delayed calls and routines

void World::ScheduleCall(Component& c, const Operation& op, float delay) {
  calls_.push_back(
      {Ref<Component>(&c), &op, time.time + double(std::max(0.0f, delay)), callSeq_++});
}

void World::CancelCalls(const Component& c, std::string_view name) {
  for (auto& p : firing_)
    if (p.op && p.target.get() == &c && p.op->name == name) p.op = nullptr;
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const PendingCall& p) {
                                return p.target.get() == &c && p.op->name == name;
                              }),
               calls_.end());
}

void World::CancelCalls(const Component& c) {
  for (auto& p : firing_)
    if (p.target.get() == &c) p.op = nullptr;
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const PendingCall& p) { return p.target.get() == &c; }),
               calls_.end());
}

bool World::HasCalls(const Component& c, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& p) {
    return p.target.get() == &c && p.op->name == name;
  });
}

void World::RunCalls() {
  if (calls_.empty()) return;
  double now = time.time + 1e-9;
  std::vector<PendingCall>& due = firing_;
  due.clear();
  auto rest = std::stable_partition(calls_.begin(), calls_.end(),
                                    [&](const PendingCall& p) { return p.due > now && p.target; });
  for (auto it = rest; it != calls_.end(); ++it)
    if (it->target) due.push_back(std::move(*it));
  calls_.erase(rest, calls_.end());
  std::sort(due.begin(), due.end(), [](const PendingCall& a, const PendingCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (size_t i = 0; i < due.size(); ++i) {
    PendingCall& p = due[i];
    Component* c = p.target.get();
    if (!c || c->destroyed_ || c->failed_) continue;
    // A call cancelled by an earlier call of this same pass must not run.
    if (p.op == nullptr) continue;
    const Operation* op = p.op;
    Guard(op->name.c_str(), c, [&] { op->call(*c, OpArg{}); });
  }
  due.clear();
}

void World::AddRoutine(Component& c, Routine r) {
  if (r.done()) return;
  RunningRoutine rr{Ref<Component>(&c), std::make_unique<Routine>(std::move(r)), 0, false};
  // A routine runs at once up to its first wait.
  bool ok = Guard("routine", &c, [&] { rr.routine->Resume(); });
  if (!ok || rr.routine->done()) return;
  const RoutineWait& w = rr.routine->wait();
  rr.realTime = w.kind == RoutineWait::Kind::RealSeconds;
  // A negative mark is a frame number to wait for; otherwise a time.
  rr.resumeAt = w.kind == RoutineWait::Kind::Frame
                    ? -double(time.frameCount + 1)
                    : (rr.realTime ? time.unscaledTime : time.time) + w.seconds;
  routines_.push_back(std::move(rr));
}

void World::StopRoutines(const Component& c) {
  for (auto& r : routines_)
    if (r.owner.get() == &c) r.owner.reset();
}

void World::RunRoutines() {
  // Routines started during this pass wait for the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine& r = routines_[i];
    Component* c = r.owner.get();
    if (!c || c->failed_ || !c->gameObject().activeInHierarchy()) {
      r.owner.reset();
      continue;
    }
    bool ready = r.resumeAt < 0 ? double(time.frameCount) >= -r.resumeAt
                                : (r.realTime ? time.unscaledTime : time.time) + 1e-9 >= r.resumeAt;
    if (!ready) continue;
    std::unique_ptr<Routine> routine = std::move(r.routine);
    bool ok = Guard("routine", c, [&] { routine->Resume(); });
    RunningRoutine& again = routines_[i];  // the vector may have grown
    if (!ok || routine->done()) {
      again.owner.reset();
      continue;
    }
    const RoutineWait& w = routine->wait();
    again.realTime = w.kind == RoutineWait::Kind::RealSeconds;
    again.resumeAt = w.kind == RoutineWait::Kind::Frame
                         ? -double(time.frameCount + 1)
                         : (again.realTime ? time.unscaledTime : time.time) + w.seconds;
    again.routine = std::move(routine);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RunningRoutine& r) { return !r.owner || !r.routine; }),
                  routines_.end());
}

// ---------------------------------------------------------------- the frame

void World::ForEachActive(bool TypeInfo::*has, const std::function<void(Component&)>& fn) {
  int kind = has == &TypeInfo::hasPhysicsStep ? 0
             : has == &TypeInfo::hasFrame     ? 1
             : has == &TypeInfo::hasLateFrame ? 2
                                              : -1;
  const std::vector<Component*>& list = kind >= 0 ? handlerLists_[kind] : all_;
  // Components added while the phase runs wait for the next one.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !(c->type_->*has) || !c->started_ || !c->enabled_ || c->destroyed_ ||
        !c->object_->activeInHierarchy_)
      continue;
    fn(*c);
  }
}

void World::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    if (!Guard("OnStart", c, [&] { c->OnStart(); })) SwitchOff(*c);
  }
  startQueue_.clear();
}

void World::Pause(bool p) {
  if (p == paused_) return;
  paused_ = p;
  for (size_t i = 0; i < all_.size(); ++i) {
    Component* c = all_[i];
    if (!c || !c->type_->hasPause || !c->isActiveAndEnabled()) continue;
    Guard("OnPause", c, [&] { c->OnPause(p); });
  }
}

void World::AdjustStepToScale(float scale) {
  // The step is a length of scaled time at the scale of the frame it was set in. Game code
  // that sets it from the frame's time step sets it after the frame's physics, so when the
  // time scale rises it arrives one frame late, sized for the slower time: the next frame
  // would owe a burst of tiny steps (and drop the time beyond the cap). Such a step grows
  // with the scale instead and the frame runs one step. A step met by a falling scale is
  // left alone: it only means fewer steps, and the time is kept for later frames.
  if (time.fixedDeltaTime != stepSeen_) stepScale_ = frameScale_;
  if (scale > 0) {
    if (stepScale_ > 0 && scale > stepScale_) time.fixedDeltaTime *= scale / stepScale_;
    stepScale_ = scale;
    frameScale_ = scale;
  }
}

void World::Frame(float realSeconds) {
  realSeconds = std::clamp(realSeconds, 0.0f, 0.25f);
  time.unscaledDeltaTime = realSeconds;
  time.unscaledTime += realSeconds;
  ++time.frameCount;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input();
  if (paused_ || time.holdFrames > 0) {
    // In the background the game does not advance; the screen is still drawn. A hit-stop
    // frame is drawn the same way.
    if (!paused_) --time.holdFrames;
    time.deltaTime = 0;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    EndOfFrame();
    return;
  }
  float scale = std::max(0.0f, time.timeScale);
  float dt = realSeconds * scale;

  // Physics steps: as many as scaled time allows, never one while time stands still.
  AdjustStepToScale(scale);
  float step = std::max(time.fixedDeltaTime, Time::kMinPhysicsStep);
  // A step that shrank since the last frame (slow motion setting in) would turn the time left
  // over from the longer steps into a burst of short ones in this frame: at most one is owed.
  if (step < std::max(stepSeen_, Time::kMinPhysicsStep) && accumulator_ > step) accumulator_ = step;
  accumulator_ += dt;
  int steps = 0;
  while (dt > 0 && accumulator_ + 1e-7 >= step && steps < time.maxPhysicsSteps) {
    accumulator_ -= step;
    ++steps;
    time.inPhysicsStep = true;
    time.deltaTime = step;
    ForEachActive(&TypeInfo::hasPhysicsStep,
                  [&](Component& c) { Guard("OnPhysicsStep", &c, [&] { c.OnPhysicsStep(); }); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(step);
    time.fixedTime += step;
    time.inPhysicsStep = false;
    step = std::max(time.fixedDeltaTime, Time::kMinPhysicsStep);
  }
  // Time beyond the cap is dropped rather than owed to later frames.
  if (steps == time.maxPhysicsSteps) accumulator_ = std::min<double>(accumulator_, step);
  if (accumulator_ < 0) accumulator_ = 0;
  stepSeen_ = time.fixedDeltaTime;
  time.time += dt;
  time.deltaTime = dt;

  RunStarts();
  ForEachActive(&TypeInfo::hasFrame,
                [&](Component& c) { Guard("OnFrame", &c, [&] { c.OnFrame(); }); });
  RunCalls();
  RunRoutines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(dt);
  ForEachActive(&TypeInfo::hasLateFrame,
                [&](Component& c) { Guard("OnLateFrame", &c, [&] { c.OnLateFrame(); }); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  EndOfFrame();
}

}  // namespace fw
