// Showing and taking down a fighter's off-screen marker.
#include "game/player/OffScreenMarker.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/ui/UIManager.h"

namespace fw::game {

// Decides per call whether a fighter's marker should exist: a body in view or hidden has it taken
// down through Remove, otherwise one copy of the template is placed under the interface and its
// image handed to the waypoint manager. The made_ flag blocks a second copy on later calls.
bool OffScreenMarker::Upkeep(World& world, const Collider* body, bool hidden, bool wanted,
                             const GameObject* warning, Transform& target) {
  Camera* cam = Camera::Main(world);
  if (!cam || !body) return false;
  if (IsVisible(cam->CalculateFrustumPlanes(), body->bounds()) || hidden) {
    Remove(world);
    return false;
  }
  if (wanted && !made_ && warning) {
    UIManager* ui = UIManager::Of(world);
    EnemiesWaypoint* waypoint = EnemiesWaypoint::OnMainCamera(world);
    // Without both, made_ stays false, so a later call tries again.
    if (ui && waypoint) {
      GameObject& copy = world.Instantiate(*warning, &ui->transform(), false);
      copy_ = Ref<GameObject>(&copy);
      made_ = true;
      if (Image* image = copy.GetComponentInChildren<Image>(true)) waypoint->Add(*image, target);
    }
  }
  return true;
}

void OffScreenMarker::Remove(World& world) {
  if (!copy_) return;
  GameObject& copy = *copy_;
  // The image is reached through the copy, so it leaves the manager before the copy is destroyed.
  if (EnemiesWaypoint* waypoint = EnemiesWaypoint::OnMainCamera(world))
    waypoint->Remove(copy.GetComponentInChildren<Image>(true));
  if (!copy.destroying()) world.Destroy(copy);
  made_ = false;
  copy_.reset();
}

}  // namespace fw::game
