// Scene objects and transforms: poses, hierarchy, active flags and components.
#include "engine/core/Object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/World.h"

namespace fw {

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
  // Children's world matrices contain this one, so the whole subtree is marked. The walk does not
  // stop at a child that is already dirty, so version_ rises with each change even if no one read
  // the matrix in between.
  dirty_ = true;
  ++version_;
  for (auto& ch : gameObject().children_) ch->transform_->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Kept at unit length because rotation() multiplies these up the chain without normalising.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  // Rebuilt on demand. The recursive call brings stale ancestors up to date first; a clean flag
  // can be relied on because MarkDirty reaches all descendants.
  if (dirty_) {
    Mat4 local = math::Compose(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
  // Inverted anew on each call, unlike the cached forward matrix. A zero scale anywhere up the
  // chain leaves no inverse.
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
  return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Each ancestor multiplies from the left, giving grandparent * parent * local. Using the stored
  // rotations instead of the matrix keeps scale out of the result.
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // A plain product per axis that ignores rotations between levels, so it is approximate under a
  // turned parent with uneven scale.
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  Transform* par = parent();
  localPosition_ = par ? Vec3(par->worldToLocalMatrix() * Vec4(p, 1)) : p;
  MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
  Transform* par = parent();
  // World is parent * local, so the parent's turn is taken off from the left: 120 degrees about Y
  // under a parent at 90 stores 30.
  localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
  MarkDirty();
}

// Sets both parts before a single MarkDirty, so the subtree is walked once and version_ rises by
// one.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  Transform* par = parent();
  if (par) {
    localPosition_ = Vec3(par->worldToLocalMatrix() * Vec4(p, 1));
    localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  // Rotation alone, so the vector keeps its length whatever the scale.
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat r = math::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat r = math::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& worldPosition, const Vec3& up) {
  Vec3 d = worldPosition - position();
  if (glm::length(d) < 1e-9f) return;
  SetRotation(math::LookRotation(d, up));
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent_;
  if (!p || !p->parent_) return nullptr;  // the hidden roots are nobody's parent
  return p->transform_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  World& w = self.world();
  // Without a new parent the object goes under the hidden root of its own kind, so a detached
  // template stays a template.
  GameObject* target = newParent ? &newParent->gameObject()
                                 : (self.isTemplate_ ? w.templateRoot_.get() : w.sceneRoot_.get());
  if (target == self.parent_) return;
  // Starts at the target itself, which also refuses parenting an object to itself, and throws
  // before anything has changed.
  for (GameObject* a = target; a; a = a->parent_)
    if (a == &self) throw std::invalid_argument("cannot parent an object under its own child");
  // The world pose must be read before the move, since these getters follow parent_.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto& siblings = self.parent_->children_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [&](auto& u) { return u.get() == &self; });
  // Ownership is taken out first; erasing a slot that still held the object would destroy it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  bool wasTemplate = self.isTemplate_;
  self.parent_ = target;
  target->children_.push_back(std::move(owned));
  if (wasTemplate != target->isTemplate_) w.MoveBetweenStores(self, target->isTemplate_);
  if (worldPositionStays) {
    Transform* p = parent();
    if (p) {
      localPosition_ = Vec3(p->worldToLocalMatrix() * Vec4(wp, 1));
      localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
      // World scale 6 under a parent scale of 2 stores 3. An axis where the parent's scale is 0
      // takes the world scale undivided.
      Vec3 ps = p->lossyScale();
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values were kept, because the world matrix now hangs on another
  // parent.
  MarkDirty();
  // Comes last, so whatever activation sets off finds the new parent and pose in place.
  self.RefreshActive(target->activeInHierarchy_);
}

int Transform::childCount() const {
  return int(gameObject().children_.size());
}

Transform& Transform::GetChild(int index) const {
  auto& ch = gameObject().children_;
  if (index < 0 || index >= int(ch.size()))
    throw std::out_of_range("child index " + std::to_string(index) + " of '" + gameObject().name +
                            "' (" + std::to_string(ch.size()) + " children)");
  return ch[size_t(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  // Uses the raw parent_, not parent(), so top-level objects are numbered among the hidden root's
  // children.
  GameObject* p = gameObject().parent_;
  if (!p) return 0;
  auto& s = p->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == &gameObject()) return int(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* p = gameObject().parent_;
  if (!p) return;
  auto& s = p->children_;
  int from = GetSiblingIndex();
  int to = std::clamp(index, 0, int(s.size()) - 1);
  if (from == to) return;
  auto owned = std::move(s[size_t(from)]);
  s.erase(s.begin() + from);
  // `to` is the final position, counted after the removal: moving A to 2 in A B C D gives B C A D.
  s.insert(s.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
  GameObject* p = gameObject().parent_;
  if (p) SetSiblingIndex(int(p->children_.size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
  const GameObject* cur = &gameObject();
  // Descends one name per step, taking the first child that matches and not backtracking to a
  // later namesake. An empty path gives this transform itself.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur->transform_;
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform&>(*t);
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string n)
    : name(std::move(n)), world_(&world), anchor_(std::make_shared<detail::Anchor>()) {
  anchor_->target = this;
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  Attach(std::move(t), TypeInfoOf<Transform>());
}

GameObject::~GameObject() {
  // Anchors are shared and can outlive the object; clearing them lets a holder see that the target
  // is gone.
  anchor_->target = nullptr;
  for (auto& c : components_) c->anchor_->target = nullptr;
}

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  // The old tag is kept because TagChanged is told of it after the new one is set.
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  rolesRead_ = false;
  world_->TagChanged(*this, old);
}

void GameObject::SetName(std::string n) {
  name = std::move(n);
  rolesRead_ = false;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  // An object without a parent counts as inactive whatever its own flag says.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : false);
}

void GameObject::RefreshActive(bool parentActive) {
  // Children follow from this object's state alone, so an unchanged state changes nobody.
  bool now = parentActive && activeSelf_ && !isTemplate_;
  if (now == activeInHierarchy_) return;
  // Stored before the calls below, so code they run already sees the new state.
  activeInHierarchy_ = now;
  if (now)
    world_->ActivateTree(*this);
  else
    world_->DeactivateTree(*this);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
  if (!type.createComponent)
    throw std::invalid_argument("type " + type.name + " cannot be added to an object");
  auto c = type.createComponent();
  Component& ref = *c;
  Attach(std::move(c), type);
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  // Owner and type are filled in before the world is handed the component.
  c->object_ = this;
  c->type_ = &type;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->Register(ref);
  // On an inactive object the component is registered but not activated here.
  if (activeInHierarchy_) world_->ActivateComponent(ref);
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  // Components marked destroyed can still be in the list, so they are skipped.
  for (auto& c : components_)
    if (!c->destroyed_) out.push_back(c.get());
  return out;
}

void GameObject::RemoveComponent(Component& c) {
  // The transform cannot be removed: transform_ is used throughout without a null check.
  if (&c == transform_) return;
  world_->Destroy(c);
}

GameObject* GameObject::FindDescendant(std::string_view n) const {
  // Depth first, starting with this object, so a match deep under the first child wins over the
  // second child.
  if (name == n) return const_cast<GameObject*>(this);
  for (auto& ch : children_)
    if (auto* f = ch->FindDescendant(n)) return f;
  return nullptr;
}

}  // namespace fw
