// The physics system's contacts and triggers: the pairing rule the broadphase asks, who hears
// a pair, the scan of touching pairs after each step and the delivery of their handlers.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsPairs.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

namespace {

uint64_t PairKey(const Collider& a, const Collider& b) {
  uint64_t x = a.id(), y = b.id();
  if (x > y) std::swap(x, y);
  return (x << 32) ^ y;
}

/// Only types that override a handler of the kind hear of it; skipping the rest saves a guarded
/// call per component per pair per step (most of the cost of delivering stays).
bool Hears(const Component& c, bool trigger) {
  return trigger ? c.type().hasTrigger : c.type().hasContact;
}

/// Whether any component of the object overrides a trigger (or contact) handler, enabled or not:
/// pairing is judged by who could hear, delivery by who is enabled now.
bool ObjectHears(const GameObject& o, bool trigger) {
  for (const Component* c : o.components())
    if (c && !c->destroyed() && Hears(*c, trigger)) return true;
  return false;
}

}  // namespace

bool PhysicsSystem::IgnoredInItsWorld(const Collider& a, const Collider& b) {
  return a.system_ && a.system_ == b.system_ && a.system_->Ignored(a, b);
}

bool PhysicsSystem::ShouldPair(const ProxyInfo& a, const ProxyInfo& b) const {
  if (a.empty || b.empty) return false;          // a body of triggers only: they pair instead
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (a.trigger && b.trigger) return false;
  if (a.trigger || b.trigger) {
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    return a.hearsTriggers || b.hearsTriggers;  // nobody would hear the pair otherwise
  }
  if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) return false;
  if (a.body && b.body && Jointed(*a.body, *b.body)) return false;
  // The bones of one knocked-out body lying as one pass through each other: they only meet
  // while it tumbles, and each such pair costs the narrow phase and the solver every step.
  if (a.body && b.body && a.body->restGroup_ >= 0 && a.body->restGroup_ == b.body->restGroup_)
    return false;
  if (!ignored_.empty() && a.collider && b.collider && Ignored(*a.collider, *b.collider))
    return false;
  return true;
}

bool PhysicsSystem::Jointed(const Rigidbody& a, const Rigidbody& b) {
  // Bones within two joints of each other overlap at their ends by design; letting them
  // collide makes a ragdoll tremble forever instead of coming to rest.
  auto across = [](const RagdollJoint* j, const Rigidbody* from) -> const Rigidbody* {
    if (j->enableCollision_) return nullptr;
    return j->bodyA_ == from ? j->bodyB_ : j->bodyA_;
  };
  for (const RagdollJoint* j : a.joints_) {
    const Rigidbody* n = across(j, &a);
    if (!n) continue;
    if (n == &b) return true;
    for (const RagdollJoint* k : n->joints_)
      if (across(k, n) == &b) return true;
  }
  return false;
}

bool PhysicsSystem::Ignored(const Collider& a, const Collider& b) const {
  return !ignored_.empty() && ignored_.count(PairKey(a, b));
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  uint64_t key = PairKey(a, b);
  bool changed = ignore ? ignored_.insert(key).second : ignored_.erase(key) > 0;
  if (!changed) return;
  Flush();
  // Their objects re-enter the broadphase before the next step, so the pair is judged afresh.
  for (Collider* c : {&a, &b}) {
    if (c->system_ != this || !c->attached_) continue;
    if (c->object_)
      RejudgeLater(*c);
    else if (c->body_)
      RejudgeLater(*c->body_);
  }
}

bool PhysicsSystem::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return Ignored(a, b);
}

void PhysicsSystem::JudgeListeners(Collider& c) {
  Rigidbody* b = c.body_;
  c.hearsTriggers_ = ObjectHears(c.gameObject(), true) || (b && ObjectHears(b->gameObject(), true));
  c.hearsContacts_ =
      ObjectHears(c.gameObject(), false) || (b && ObjectHears(b->gameObject(), false));
}

void PhysicsSystem::JudgeListeners(Rigidbody& b) {
  bool hears = ObjectHears(b.gameObject(), true);
  for (auto* c : b.colliders_) {
    JudgeListeners(*c);
    if (!c->isTrigger_) hears |= c->hearsTriggers_;
  }
  b.info_.hearsTriggers = hears;
}

void PhysicsSystem::RefreshListeners() {
  // Who could hear a trigger changed somewhere: proxies whose flag changed are judged afresh.
  seenListeners_ = world_.listenerChanges();
  for (auto* b : bodies_) {
    if (!b || !b->inWorld_) continue;
    bool before = b->info_.hearsTriggers;
    JudgeListeners(*b);
    if (b->info_.hearsTriggers != before) Rejudge(*b->body_);
  }
  for (auto* c : colliders_) {
    if (!c || !c->object_) continue;
    if (!c->body_) JudgeListeners(*c);
    if (c->info_.hearsTriggers != c->hearsTriggers_) {
      c->info_.hearsTriggers = c->hearsTriggers_;
      Rejudge(*c->object_);
    }
  }
}

void PhysicsSystem::Rejudge(btCollisionObject& o) {
  // Leaving and re-entering the broadphase drops the object's pairs and asks the pairing rule
  // for each overlap again; the object keeps its state otherwise.
  if (!o.getBroadphaseHandle()) return;
  int group = o.getBroadphaseHandle()->m_collisionFilterGroup;
  int mask = o.getBroadphaseHandle()->m_collisionFilterMask;
  if (auto* rb = btRigidBody::upcast(&o)) {
    bt_->world.removeRigidBody(rb);
    bt_->world.addRigidBody(rb, group, mask);
  } else {
    bt_->world.removeCollisionObject(&o);
    bt_->world.addCollisionObject(&o, group, mask);
  }
}

void PhysicsSystem::RejudgeLater(Rigidbody& b) {
  if (b.rejudge_) return;
  b.rejudge_ = true;
  rejudgeBodies_.push_back(&b);
}

void PhysicsSystem::RejudgeLater(Collider& c) {
  if (c.rejudge_) return;
  c.rejudge_ = true;
  rejudgeColliders_.push_back(&c);
}

void PhysicsSystem::ForgetRejudge(Rigidbody& b) {
  if (!b.rejudge_) return;
  b.rejudge_ = false;
  std::replace(rejudgeBodies_.begin(), rejudgeBodies_.end(), &b, static_cast<Rigidbody*>(nullptr));
}

void PhysicsSystem::ForgetRejudge(Collider& c) {
  if (!c.rejudge_) return;
  c.rejudge_ = false;
  std::replace(rejudgeColliders_.begin(), rejudgeColliders_.end(), &c,
               static_cast<Collider*>(nullptr));
}

void PhysicsSystem::RejudgeNow() {
  // In the order the changes came, so a run stays reproducible.
  for (Rigidbody* b : rejudgeBodies_)
    if (b) {
      b->rejudge_ = false;
      Pay(*b);  // re-entering the broadphase reads its pose
      if (b->inWorld_ && b->body_) Rejudge(*b->body_);
    }
  rejudgeBodies_.clear();
  for (Collider* c : rejudgeColliders_)
    if (c) {
      c->rejudge_ = false;
      if (c->object_) Rejudge(*c->object_);
    }
  rejudgeColliders_.clear();
}

void PhysicsSystem::ScanPairs() {
  scanned_.clear();
  btDispatcher& d = bt_->dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;  // boxes overlap, shapes do not
    if (!restGroups_.empty() && m->getBody0()->hasContactResponse() &&
        m->getBody1()->hasContactResponse())
      RestContact(*m);
    const btManifoldPoint& p0 = m->getContactPoint(0);
    Collider* c0 = ColliderOf(m->getBody0(), p0.m_index0);
    Collider* c1 = ColliderOf(m->getBody1(), p0.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    Touch t;
    int deepest = 0;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      t.impulse += p.getAppliedImpulse();
      if (p.getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
    }
    const btManifoldPoint& p = m->getContactPoint(deepest);
    t.point = ToVec3(p.getPositionWorldOnB());
    Vec3 normal = ToVec3(p.m_normalWorldOnB);  // from body 1 towards body 0
    if (c0->id() < c1->id()) {
      t.a = c0, t.b = c1, t.normal = normal;
    } else {
      t.a = c1, t.b = c0, t.normal = -normal;
    }
    t.trigger = c0->isTrigger_ || c1->isTrigger_;
    t.points = np;
    scanned_.push_back(t);
  }
  if (!thawing_.empty()) ThawSpreading();
  std::sort(scanned_.begin(), scanned_.end());
  // Compound pairs may give one pair several manifolds: merge them.
  size_t w = 0;
  for (size_t r = 0; r < scanned_.size(); ++r) {
    if (w > 0 && scanned_[w - 1].SamePair(scanned_[r])) {
      scanned_[w - 1].impulse += scanned_[r].impulse;
      scanned_[w - 1].points += scanned_[r].points;
    } else {
      scanned_[w++] = scanned_[r];
    }
  }
  scanned_.resize(w);

  // Diff with the last step: ends first, then begins and stays in pair order.
  events_.clear();
  std::vector<Event>& later = later_;
  later.clear();
  size_t i = 0, j = 0;
  std::vector<Touch>& next = next_;
  next.clear();
  auto end = [&](const Touch& old) {
    if (old.dead || !old.announced) return;
    Event e;
    e.kind = Event::End;
    e.ended = old;
    events_.push_back(e);
  };
  while (i < touching_.size() || j < scanned_.size()) {
    if (i < touching_.size() && touching_[i].dead) {
      ++i;
      continue;
    }
    if (j >= scanned_.size() || (i < touching_.size() && touching_[i] < scanned_[j])) {
      end(touching_[i++]);
    } else if (i >= touching_.size() || scanned_[j] < touching_[i]) {
      next.push_back(scanned_[j++]);
      later.push_back({Event::Begin, next.size() - 1, {}, false});
    } else {
      Touch t = scanned_[j++];
      t.announced = touching_[i++].announced;
      next.push_back(t);
      later.push_back({t.announced ? Event::Stay : Event::Begin, next.size() - 1, {}, false});
    }
  }
  touching_.swap(next);
  events_.insert(events_.end(), later.begin(), later.end());
  later.clear();
}

void PhysicsSystem::Deliver() {
  for (deliveryCursor_ = 0; deliveryCursor_ < events_.size(); ++deliveryCursor_) {
    Event& e = events_[deliveryCursor_];
    if (e.dead) continue;
    size_t cursor = deliveryCursor_;
    if (e.kind == Event::End) {
      Touch t = e.ended;
      auto gone = [&] { return cursor >= events_.size() || events_[cursor].dead; };
      DeliverTouch(t, Event::End, gone, nullptr);
    } else {
      size_t idx = e.index;
      if (idx >= touching_.size() || touching_[idx].dead) continue;
      if (e.kind == Event::Begin) touching_[idx].announced = true;
      Touch t = touching_[idx];
      auto gone = [&] {
        return cursor >= events_.size() || events_[cursor].dead || idx >= touching_.size() ||
               touching_[idx].dead;
      };
      DeliverTouch(t, e.kind, gone, nullptr);
    }
  }
  events_.clear();
  deliveryCursor_ = 0;
}

template <class Gone>
void PhysicsSystem::DeliverTouch(const Touch& t, int kind, const Gone& gone,
                                 const Collider* skipSide) {
  static const char* const kContactNames[] = {"OnContactBegin", "OnContactStay", "OnContactEnd"};
  static const char* const kTriggerNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  auto velocityOf = [](const Collider* c) {
    Rigidbody* r = c->body_;
    return r && r->body_ ? ToVec3(r->body_->getLinearVelocity()) : Vec3(0);
  };
  for (int side = 0; side < 2; ++side) {
    if (gone()) return;
    Collider* self = side == 0 ? t.a : t.b;
    Collider* other = side == 0 ? t.b : t.a;
    if (self == skipSide) continue;
    Contact contact;
    contact.collider = other;
    contact.gameObject = &other->gameObject();
    contact.rigidbody = other->body_;
    contact.thisCollider = self;
    contact.point = t.point;
    contact.normal = side == 0 ? t.normal : -t.normal;
    contact.relativeVelocity = velocityOf(self) - velocityOf(other);
    contact.impulse = t.impulse;
    contact.pointCount = t.points;
    GameObject* targets[2] = {&self->gameObject(), nullptr};
    if (self->body_ && &self->body_->gameObject() != targets[0])
      targets[1] = &self->body_->gameObject();
    bool judged = world_.listenerChanges() == seenListeners_;
    if (judged && !(t.trigger ? self->hearsTriggers_ : self->hearsContacts_)) continue;
    for (GameObject* o : targets) {
      if (!o || gone()) continue;
      Ref<GameObject> alive(o);
      // Handlers may add or remove components: walk a copy, kept on a stack of scratch lists
      // since a handler may end pairs (and deliver) in turn.
      size_t from = hearers_.size();
      for (Component* c : o->components())
        if (Hears(*c, t.trigger)) hearers_.push_back(c);
      size_t to = hearers_.size();
      for (size_t k = from; k < to; ++k) {
        Component* c = hearers_[k];
        if (!alive || gone()) break;
        if (!Hears(*c, t.trigger) || c->destroyed() || !c->isActiveAndEnabled()) continue;
        int heard = HeardAs(*c, t, kind);
        if (heard < 0) continue;
        const char* what = t.trigger ? kTriggerNames[heard] : kContactNames[heard];
        world_.Guard(what, c, [&] {
          if (t.trigger) {
            if (heard == Event::Begin)
              c->OnTriggerEnter(*other);
            else if (heard == Event::Stay)
              c->OnTriggerStay(*other);
            else
              c->OnTriggerExit(*other);
          } else {
            if (heard == Event::Begin)
              c->OnContactBegin(contact);
            else if (heard == Event::Stay)
              c->OnContactStay(contact);
            else
              c->OnContactEnd(contact);
          }
        });
      }
      hearers_.resize(from);
    }
  }
}

int PhysicsSystem::HeardAs(Component& c, const Touch& t, int kind) {
  // Like OnPhysicsStep, contacts wait for the component's start: a handler never meets a
  // component its OnStart has not set up. A component made since the last start phase misses
  // the begin of a pair; it hears that begin at the first step of the pair after its start, in
  // place of a stay, and never an end of a pair it did not hear begin.
  auto missed = std::find_if(missedBegins_.begin(), missedBegins_.end(), [&](const Missed& m) {
    return m.a == t.a && m.b == t.b && m.who.get() == &c;
  });
  if (!c.started()) {
    if (kind == Event::Begin && missed == missedBegins_.end())
      missedBegins_.push_back({t.a, t.b, Ref<Component>(&c)});
    else if (kind == Event::End && missed != missedBegins_.end())
      missedBegins_.erase(missed);
    return -1;
  }
  if (missed == missedBegins_.end()) return kind;
  missedBegins_.erase(missed);
  return kind == Event::Stay ? int(Event::Begin) : -1;
}

void PhysicsSystem::ForgetMissedBegins(const Collider& c) {
  std::erase_if(missedBegins_, [&](const Missed& m) { return m.a == &c || m.b == &c || !m.who; });
}

void PhysicsSystem::EndPairsOf(Collider& c, Removal how) {
  // Ends are delivered here, while both colliders still exist; the pair is then forgotten.
  const Collider* skip = how == Removal::Dying ? &c : nullptr;
  for (size_t i = 0; i < touching_.size(); ++i) {
    Touch& t = touching_[i];
    if (t.dead || (t.a != &c && t.b != &c)) continue;
    t.dead = true;
    if (!t.announced || how == Removal::Silent) continue;
    Touch copy = t;
    auto gone = [] { return false; };
    DeliverTouch(copy, Event::End, gone, skip);
  }
  for (size_t i = deliveryCursor_; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.dead || e.kind != Event::End || (e.ended.a != &c && e.ended.b != &c)) continue;
    e.dead = true;
    if (how == Removal::Silent) continue;
    Touch copy = e.ended;
    auto gone = [] { return false; };
    DeliverTouch(copy, Event::End, gone, skip);
  }
  ForgetMissedBegins(c);
}

size_t PhysicsSystem::touchingPairs() const {
  size_t n = 0;
  for (auto& t : touching_) n += !t.dead;
  return n;
}

}  // namespace fw
