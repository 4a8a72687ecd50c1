// Places the off-screen markers at the screen edge towards their enemies, every frame.
#include "game/player/EnemiesWaypoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AimCue.h"
#include "game/ui/Panel.h"
#include "game/ui/ScreenArea.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
/// The marker points at the enemy's chest rather than its feet.
constexpr float kRaise = 1.25f;

/// Where an enemy's chest lies on the screen for its marker. Ahead of the eye this is its
/// projection; beside or behind it (where a projection is mirrored, or runs off to infinity
/// near the eye's plane) it is a point far out in its true direction on the screen, so the
/// marker goes to that edge: left for an enemy on the left, above for one above.
Vec3 MarkerPoint(Camera& cam, Vec3 enemy, const Rect& area) {
  Vec3 raised = enemy + Vec3(0, kRaise, 0);
  Transform& view = cam.transform();
  Vec3 local = view.InverseTransformDirection(raised - view.position());
  float length = glm::length(local);
  if (length > 0 && local.z > 0.05f * length) return cam.WorldToScreenPoint(raised);
  Vec2 dir{local.x, local.y};
  dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vec2(0, -1);
  // Just past the area's edge along that direction (clamping keeps it there, not in a corner).
  Vec2 half = area.size() * 0.5f;
  float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
  float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
  Vec2 far = area.center() + dir * std::min(tx, ty) * 1.01f;
  return {far.x, far.y, 1};
}
}  // namespace

void EnemiesWaypoint::Describe(TypeBuilder<EnemiesWaypoint>&) {}

EnemiesWaypoint* EnemiesWaypoint::OnMainCamera(const World& world) {
  Camera* cam = Camera::Main(world);
  return cam ? cam->gameObject().GetComponent<EnemiesWaypoint>() : nullptr;
}

void EnemiesWaypoint::Add(Image& marker, Transform& enemy) {
  imgEnemy.emplace_back(&marker);
  transEnemy.emplace_back(&enemy);
  // The marker's own copy is the element under the interface root.
  GameObject* element = &marker.gameObject();
  while (element->parent() && element->parent()->parent() &&
         !element->parent()->GetComponent<UIManager>())
    element = element->parent();
  BelowPanels(*element);
  // Placed at once: a marker made after this frame's placing would show for a frame wherever
  // its template puts it, in the middle of the view (the next placing spreads it from others).
  if (Camera* cam = Camera::Main(world())) PlaceOne(*cam, imgEnemy.size() - 1);
}

void EnemiesWaypoint::PlaceOne(Camera& cam, size_t i) {
  if (!imgEnemy[i] || !transEnemy[i]) return;
  auto* rect = imgEnemy[i]->gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  Rect area = screen::Free(world());
  Vec3 s = MarkerPoint(cam, transEnemy[i]->position(), area);
  rect->SetScreenPosition(Place(s, false, rect->screenRect().size(), area));
  imgEnemy[i]->SetEnabled(!AimCue::PanelShown(world()));
}

void EnemiesWaypoint::BelowPanels(GameObject& element) {
  GameObject* root = element.parent();
  if (!root) return;
  Transform& r = root->transform();
  for (int i = 0; i < r.childCount(); ++i) {
    GameObject& sibling = r.GetChild(i).gameObject();
    if (&sibling == &element) return;  // already under every panel
    if (sibling.GetComponent<Panel>()) {
      element.transform().SetSiblingIndex(i);
      return;
    }
  }
}

void EnemiesWaypoint::Spread(std::vector<Vec2>& places, const std::vector<Vec2>& sizes,
                             const Rect& area) {
  for (size_t i = 0; i < places.size(); ++i) {
    Vec2 half = sizes[i] * 0.5f;
    bool onSide =
        places[i].x <= area.min.x + half.x + 0.5f || places[i].x >= area.max.x - half.x - 0.5f;
    // A few passes: a marker moved off one may land on another.
    for (int pass = 0; pass < 4; ++pass) {
      bool moved = false;
      for (size_t j = 0; j < i; ++j) {
        Vec2 gap = (sizes[i] + sizes[j]) * 0.5f;
        Vec2 d = places[i] - places[j];
        if (std::abs(d.x) >= gap.x || std::abs(d.y) >= gap.y) continue;
        // Along the edge the marker sits on: up or down on a side, left or right elsewhere;
        // towards the screen's middle when the way out is short of room.
        int axis = onSide ? 1 : 0;
        float mid = area.center()[axis];
        float dir = places[i][axis] < mid ? 1.0f : -1.0f;
        places[i][axis] = places[j][axis] + dir * gap[axis];
        moved = true;
      }
      int axis = onSide ? 1 : 0;
      float lo = area.min[axis] + half[axis];
      float hi = area.max[axis] - half[axis];
      if (lo <= hi) places[i][axis] = std::clamp(places[i][axis], lo, hi);
      if (!moved) break;
    }
  }
}

void EnemiesWaypoint::Remove(const Image* marker) {
  for (size_t i = 0; i < imgEnemy.size(); ++i)
    if (imgEnemy[i].get() == marker) {
      imgEnemy.erase(imgEnemy.begin() + long(i));
      if (i < transEnemy.size()) transEnemy.erase(transEnemy.begin() + long(i));
      return;
    }
}

Vec2 EnemiesWaypoint::Place(Vec3 projected, bool behind, Vec2 markerSize, const Rect& area) {
  float halfW = markerSize.x * 0.5f, halfH = markerSize.y * 0.5f;
  float minX = area.min.x + halfW, maxX = area.max.x - halfW;
  float minY = area.min.y + halfH, maxY = area.max.y - halfH;
  float x = projected.x;
  // Behind the camera the projection comes out mirrored: put the marker on the other side.
  if (behind) x = projected.x < std::floor(area.center().x) ? maxX : minX;
  // std::clamp needs min <= max; a marker wider than the screen stays centred.
  auto clampTo = [](float v, float lo, float hi) {
    return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f;
  };
  Vec2 at{clampTo(x, minX, maxX), clampTo(projected.y, minY, maxY)};
  // A marker stands for an enemy out of view: one whose point still falls inside the screen
  // (its body out of the view's box, its chest in it) goes to the edge in its direction from
  // the middle, never into the middle of the view over a blank wall.
  bool inside = at.x > minX && at.x < maxX && at.y > minY && at.y < maxY;
  if (!inside || minX > maxX || minY > maxY) return at;
  Vec2 centre = area.center();
  Vec2 d = at - centre;
  if (std::abs(d.x) < 1e-3f && std::abs(d.y) < 1e-3f) d = {0, -1};  // dead centre: below
  float tx = d.x > 0 ? (maxX - centre.x) / d.x : d.x < 0 ? (minX - centre.x) / d.x : 1e30f;
  float ty = d.y > 0 ? (maxY - centre.y) / d.y : d.y < 0 ? (minY - centre.y) / d.y : 1e30f;
  Vec2 edge = centre + d * std::min(tx, ty);
  return {clampTo(edge.x, minX, maxX), clampTo(edge.y, minY, maxY)};
}

void EnemiesWaypoint::OnFrame() {
  DropStale();
  if (imgEnemy.empty()) return;
  Camera* cam = Camera::Main(world());
  if (!cam) return;
  // The markers keep to the free part of the screen (inside the safe area, off the ad strip),
  // and leave it while a panel other than the in-play one is open: its backdrop lets the view
  // show through, and a marker over a won or failed panel points at nothing to be done.
  Rect area = screen::Free(world());
  bool shown = !AimCue::PanelShown(world());
  std::vector<RectTransform*> rects;
  std::vector<Vec2> places, sizes;
  for (size_t i = 0; i < imgEnemy.size(); ++i) {
    auto* rect = imgEnemy[i]->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    if (imgEnemy[i]->enabled() != shown) imgEnemy[i]->SetEnabled(shown);
    Vec3 s = MarkerPoint(*cam, transEnemy[i]->position(), area);
    Vec2 size = rect->screenRect().size();
    rects.push_back(rect);
    places.push_back(Place(s, false, size, area));
    sizes.push_back(size);
  }
  Spread(places, sizes, area);
  for (size_t i = 0; i < rects.size(); ++i) rects[i]->SetScreenPosition(places[i]);
}

void EnemiesWaypoint::DropStale() {
  size_t n = std::min(imgEnemy.size(), transEnemy.size());
  std::vector<Ref<Image>> images;
  std::vector<Ref<Transform>> enemies;
  for (size_t i = 0; i < n; ++i) {
    Image* image = imgEnemy[i].get();
    Transform* enemy = transEnemy[i].get();
    bool enemyGone = !enemy || enemy->gameObject().destroying();
    if (image && enemyGone && !image->gameObject().destroying())
      world().Destroy(image->gameObject());  // nobody is left to take this marker down
    if (!image || enemyGone || image->gameObject().destroying()) continue;
    images.push_back(imgEnemy[i]);
    enemies.push_back(transEnemy[i]);
  }
  imgEnemy = std::move(images);
  transEnemy = std::move(enemies);
}

}  // namespace fw::game
