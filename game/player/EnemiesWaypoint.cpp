// Places the off-screen markers at the screen edge towards their enemies, every frame.
#include "game/player/EnemiesWaypoint.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace fw::game {

namespace {
/// The marker points at the enemy's chest rather than its feet.
constexpr float kRaise = 1.25f;
}  // namespace

EnemiesWaypoint* EnemiesWaypoint::OnMainCamera(const World& world) {
  Camera* cam = Camera::Main(world);
  return cam ? cam->gameObject().GetComponent<EnemiesWaypoint>() : nullptr;
}

void EnemiesWaypoint::Add(Image& marker, Transform& enemy) {
  imgEnemy.emplace_back(&marker);
  transEnemy.emplace_back(&enemy);
}

void EnemiesWaypoint::Remove(const Image* marker) {
  for (size_t i = 0; i < imgEnemy.size(); ++i)
    if (imgEnemy[i].get() == marker) {
      imgEnemy.erase(imgEnemy.begin() + long(i));
      if (i < transEnemy.size()) transEnemy.erase(transEnemy.begin() + long(i));
      return;
    }
}

Vec2 EnemiesWaypoint::Place(Vec3 projected, bool behind, Vec2 markerSize, IVec2 screen) {
  float halfW = markerSize.x * 0.5f, halfH = markerSize.y * 0.5f;
  float minX = halfW, maxX = float(screen.x) - halfW;
  float minY = halfH, maxY = float(screen.y) - halfH;
  float x = projected.x;
  // Behind the camera the projection comes out mirrored: put the marker on the other side.
  if (behind) x = projected.x < float(screen.x / 2) ? maxX : minX;
  // std::clamp needs min <= max; a marker wider than the screen stays centred.
  auto clampTo = [](float v, float lo, float hi) {
    return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f;
  };
  return {clampTo(x, minX, maxX), clampTo(projected.y, minY, maxY)};
}

void EnemiesWaypoint::OnFrame() {
  DropStale();
  if (imgEnemy.empty()) return;
  Camera* cam = Camera::Main(world());
  if (!cam) return;
  Transform& view = cam->transform();
  IVec2 screen = world().screenSize;
  for (size_t i = 0; i < imgEnemy.size(); ++i) {
    auto* rect = imgEnemy[i]->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    Vec3 enemy = transEnemy[i]->position();
    Vec3 s = cam->WorldToScreenPoint(enemy + Vec3(0, kRaise, 0));
    bool behind = glm::dot(enemy - view.position(), view.forward()) < 0;
    Vec2 p = Place(s, behind, rect->screenRect().size(), screen);
    rect->SetScreenPosition(p);
  }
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
