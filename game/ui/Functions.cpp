// The scene helpers and the state-map builder.
#include "game/ui/Functions.h"

#include <stdexcept>

namespace fw::game {

// These helpers keep no state and work only on what they are handed. The hierarchy ones walk
// parent links upwards or recurse through children. The nearest searches all end in the Vec3
// overload, which does the comparing; the others prepare its point and exclusions or check its
// result. AddState fills the interface's state map and refuses a repeated id.
std::string Functions::GetFullName(const GameObject& go) {
  std::string name = go.name;
  for (const GameObject* p = go.parent(); p; p = p->parent()) {
    // The world's hidden roots hold the top-level objects; they are not part of any path.
    if (!p->parent()) break;
    // Built from the object upwards: "Fist" becomes "Arm/Fist", then "Player/Arm/Fist", and the
    // loop stops at the parentless root above Player.
    name = p->name + "/" + name;
  }
  return name;
}

GameObject* Functions::FindObject(GameObject& parent, const std::string& name) {
  if (parent.name == name) return &parent;
  // One child's whole subtree is searched before its next sibling, so a deep match under the first
  // child beats a direct second child.
  for (auto& child : parent.children())
    if (GameObject* found = FindObject(*child, name)) return found;
  return nullptr;
}

// The transform is left out, and the objects' own active flags are not touched.
void Functions::SetActiveAllComponents(GameObject& content, bool active) {
  for (Component* c : content.components())
    if (c != &content.transform()) c->SetEnabled(active);
  for (auto& child : content.children()) SetActiveAllComponents(*child, active);
}

Transform* Functions::FindNearest(const Vec3& pointFrom, const std::vector<Transform*>& objects,
                                  const std::vector<Transform*>& exclude) {
  Transform* nearest = nullptr;
  float best = 0;
  for (Transform* t : objects) {
    if (!t || std::find(exclude.begin(), exclude.end(), t) != exclude.end()) continue;
    float d = glm::distance(pointFrom, t->position());
    // The null test accepts the first candidate, since best starts at 0 and no distance is below
    // that. The strict comparison keeps the earlier of equals: distances 5, 3, 3 give the second
    // entry.
    if (!nearest || d < best) {
      nearest = t;
      best = d;
    }
  }
  return nearest;
}

Transform* Functions::FindNearest(const Vec2& pointFrom, const std::vector<Transform*>& objects,
                                  const std::vector<Transform*>& exclude) {
  // The candidates' z still counts: from (0, 0), one at (3, 0, 4) is 5 away.
  return FindNearest(Vec3{pointFrom.x, pointFrom.y, 0}, objects, exclude);
}

Transform* Functions::FindNearest(const Transform& obj, const std::vector<Transform*>& objects,
                                  const std::vector<Transform*>& exclude) {
  std::vector<Transform*> excluded = exclude;
  // The const_cast only makes the pointer fit the list; it is compared, never written through.
  excluded.push_back(const_cast<Transform*>(&obj));
  return FindNearest(obj.position(), objects, excluded);
}

Transform* Functions::FindNearest(const Transform& obj, const std::vector<Transform*>& objects,
                                  float maxSearchDistance, const std::vector<Transform*>& exclude) {
  Transform* nearest = FindNearest(obj, objects, exclude);
  if (!nearest) return nullptr;
  Vec3 a = obj.position(), b = nearest->position();
  // The nearest was picked by distance in all three axes, and only that one is tested here. A
  // distance equal to the limit passes.
  if (glm::distance(Vec2{a.x, a.y}, Vec2{b.x, b.y}) > maxSearchDistance) return nullptr;
  return nearest;
}

std::vector<GameObject*> Functions::GetAllPrefabs(const std::string&) {
  return {};
}

void Functions::AddState(StatesMap& statesMap, int stateId, std::function<void()> OnStart,
                         std::function<void(int)> OnEnd) {
  StateDefault state;
  state.OnStart = std::move(OnStart);
  state.OnEnd = std::move(OnEnd);
  // emplace leaves an existing record untouched and reports false, which becomes the exception.
  if (!statesMap.emplace(stateId, std::move(state)).second)
    throw std::invalid_argument("a state with id " + std::to_string(stateId) +
                                " is already in the map");
}

void Functions::SetLayerRecursively(GameObject& obj, int layer) {
  obj.layer = layer;
  for (auto& child : obj.children()) SetLayerRecursively(*child, layer);
}

}  // namespace fw::game
