// Stateless helpers over scene objects, components, transforms and lists. The game builds its
// interface state machine with AddState; the rest is a toolbox kept for level and tool code.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "game/ui/StateDefault.h"

namespace fw::game {

class Functions {
 public:
  Functions() = delete;

  /// "Root/Child/Object": the names from the top of the hierarchy down to `go`.
  static std::string GetFullName(const GameObject& go);

  /// Removes every empty entry in place, keeping the order of the rest.
  template <class T>
  static void RemoveNull(std::vector<T>& list) {
    std::erase_if(list, [](const T& e) { return !e; });
  }

  /// `parent` itself or the first descendant (depth first, inactive ones included) named
  /// exactly `name`; null if none.
  static GameObject* FindObject(GameObject& parent, const std::string& name);

  /// Enables or disables every behaviour of `content` and its descendants (inactive included).
  static void SetActiveAllComponents(GameObject& content, bool active);

  /// Adds `increment` to each renderer's sorting order.
  template <class R>
  static void ChangeLayerForAll(const std::vector<R*>& renders, int increment) {
    for (R* r : renders)
      if (r) r->sortingOrder += increment;
  }

  /// The T components of `obj`, then of each child's whole subtree in child order.
  template <class T>
  static std::vector<T*> GetAllComponents(const GameObject& obj) {
    return obj.GetComponentsInChildren<T>(true);
  }

  // ---- Nearest search: in list order, skipping excluded entries, the first of equal
  // distances wins. Empty entries are skipped.
  static Transform* FindNearest(const Vec3& pointFrom, const std::vector<Transform*>& objects,
                                const std::vector<Transform*>& exclude = {});
  static Transform* FindNearest(const Vec2& pointFrom, const std::vector<Transform*>& objects,
                                const std::vector<Transform*>& exclude = {});
  /// Never returns `obj` itself.
  static Transform* FindNearest(const Transform& obj, const std::vector<Transform*>& objects,
                                const std::vector<Transform*>& exclude = {});
  /// As above, or null if the nearest lies further than `maxSearchDistance` in x and y alone.
  static Transform* FindNearest(const Transform& obj, const std::vector<Transform*>& objects,
                                float maxSearchDistance, const std::vector<Transform*>& exclude);
  /// The component on the nearest candidate's object, leaving out `exclude`'s objects and `obj`.
  template <class T>
  static T* FindNearestOf(const Transform& obj, const std::vector<T*>& objects,
                          const std::vector<Component*>& exclude = {}) {
    std::vector<Transform*> candidates, excluded;
    for (T* o : objects)
      if (o) candidates.push_back(&o->transform());
    for (Component* c : exclude)
      if (c) excluded.push_back(&c->transform());
    Transform* nearest = FindNearest(obj, candidates, excluded);
    if (!nearest) return nullptr;
    for (T* o : objects)
      if (o && &o->transform() == nearest) return o;
    return nullptr;
  }

  /// True if the renderer's world box lies at least partly inside the camera's view.
  template <class R>
  static bool IsObjectVisible(const Camera& camera, const R& renderer) {
    return IsVisible(camera.CalculateFrustumPlanes(), renderer.bounds());
  }

  /// Templates are looked up through the data loader; by folder there is nothing to list.
  static std::vector<GameObject*> GetAllPrefabs(const std::string& path);
  template <class T>
  static std::vector<T*> GetAllPrefabsWithComponent(const std::string&) {
    return {};
  }

  /// Adds a record for `stateId` with these handlers and the default condition. Throws
  /// std::invalid_argument if the map already holds the id (the first record stays).
  static void AddState(StatesMap& statesMap, int stateId, std::function<void()> OnStart,
                       std::function<void(int)> OnEnd);

  /// Sets the layer of `obj` and of every descendant.
  static void SetLayerRecursively(GameObject& obj, int layer);
};

}  // namespace fw::game
