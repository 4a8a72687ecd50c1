// Scene objects and their transforms.
//
// The world owns every object: a parent owns its children, and the world's hidden scene root
// owns the top-level objects. Everyone else holds Refs. Templates live under a second hidden
// root that is never active, so nothing in a template ever runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace fw {

class World;

enum class Space { Self, World };

/// Position, rotation and scale of an object relative to its parent, and the hierarchy.
/// Every object has exactly one, as its first component.
class Transform final : public Component {
 public:
  static constexpr const char* TypeName = "Transform";

  // ---- Local pose ----
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  // ---- World pose ----
  Vec3 position() const;
  Quat rotation() const;
  /// World scale, ignoring any shear from rotated non-uniform parents.
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  /// Sets world position and rotation in one go (one change notification).
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;

  // ---- Moves ----
  void Translate(const Vec3& delta, Space space = Space::Self);
  /// Rotates by Euler angles in degrees, about local axes (Self) or world axes.
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  /// Points forward at a world position, keeping up as close to `up` as possible.
  void LookAt(const Vec3& worldPosition, const Vec3& up = math::kUp);
  void LookAt(const Transform& target, const Vec3& up = math::kUp) {
    LookAt(target.position(), up);
  }

  // ---- Hierarchy ----
  /// The parent's transform, or null for a top-level object.
  Transform* parent() const;
  /// Moves this object under `parent` (null: top level). With worldPositionStays the world
  /// pose is kept, otherwise the local pose is.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  /// The child at `index`; throws std::out_of_range outside 0..childCount()-1.
  Transform& GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// A descendant by slash-separated name path ("Arm/Hand"), or null.
  Transform* Find(std::string_view path) const;
  /// The top of this object's hierarchy.
  Transform& root() const;
  bool IsChildOf(const Transform& other) const;

  /// Increases whenever this transform's world pose changes (also through a parent).
  /// The physics layer compares it with the value it last wrote.
  unsigned long long version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  unsigned long long version_ = 1;
};

/// A named thing in the scene: tag, layer, active flag, components and children.
class GameObject {
 public:
  explicit GameObject(World& world, std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  /// 0..31. Layer 2 is skipped by ray tests unless a mask asks for it.
  int layer = 0;

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  /// Renames the object; its roles are read again.
  void SetName(std::string n);

  /// What the object's name and tag say it is to the game (a wall, a floor, debris...), as the
  /// flags `read` works out from them. Read once, the first time anyone asks, and again after
  /// SetTag or SetName (assigning `name` directly is not noticed); a program asks with one
  /// reader only.
  using RoleReader = uint32_t (*)(const GameObject&);
  uint32_t Roles(RoleReader read) const {
    if (!rolesRead_) {
      roles_ = read(*this);
      rolesRead_ = true;
    }
    return roles_;
  }

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs the creation handlers of components never yet active; enabling and
  /// disabling handlers run as the object enters and leaves the active hierarchy.
  void SetActive(bool value);
  /// Part of a loaded template (never runs) rather than of the scene.
  bool isTemplate() const { return isTemplate_; }
  /// Destruction is pending at the end of this frame.
  bool destroying() const { return destroying_; }

  // ---- Components ----
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), TypeInfoOf<T>());
    return ref;
  }
  /// Adds a component of a registered type by its type record.
  Component& AddComponent(const TypeInfo& type);

  /// The first component of type T (or derived) on this object, or null.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// On this object or its descendants, depth first; inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// On this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// Every live component, in the order added (the transform first).
  std::vector<Component*> components() const;
  /// Removes a component at the end of the frame (the transform cannot be removed).
  void RemoveComponent(Component& c);

  // ---- Hierarchy, for the transform and the world ----
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  /// A descendant (or this) by exact name, depth first, or null.
  GameObject* FindDescendant(std::string_view name) const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  template <class U>
  friend class Ref;

  void Attach(std::unique_ptr<Component> c, const TypeInfo& type);
  void RefreshActive(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  World* world_;
  std::string tag_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<detail::Anchor> anchor_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool destroying_ = false;
  bool everActive_ = false;
  long long order_ = 0;
  mutable uint32_t roles_ = 0;
  mutable bool rolesRead_ = false;
};

template <class T>
Ref<T>::Ref(T* target) {
  if (target) anchor_ = target->anchor_;
}

}  // namespace fw
