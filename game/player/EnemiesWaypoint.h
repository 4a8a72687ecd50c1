// The off-screen enemy markers' manager, on the main camera: every frame it pins each marker
// to the screen edge in the direction of its enemy (inside the safe area, off the ad strip), and
// hides them while a panel other than the in-play one is open. Enemies add and remove their own
// entries.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/Image.h"

namespace fw {
class Camera;
}

namespace fw::game {

class EnemiesWaypoint final : public Component {
 public:
  static constexpr const char* TypeName = "EnemiesWaypoint";

  /// The markers on screen; entry i stands for the enemy at entry i of `transEnemy`.
  std::vector<Ref<Image>> imgEnemy;
  std::vector<Ref<Transform>> transEnemy;

  /// The manager on the main camera, or null.
  static EnemiesWaypoint* OnMainCamera(const World& world);

  /// Adds a marker and its enemy together (image first, as the lists are parallel). The
  /// marker is drawn under the interface's panels: a failed or won panel is never covered.
  void Add(Image& marker, Transform& enemy);
  /// Removes the entry of `marker`, both lists together.
  void Remove(const Image* marker);

  void OnFrame() override;

  /// Where a marker of `markerSize` pixels goes for an enemy whose raised point projects to
  /// `projected`, inside `area` (screen pixels: the free part of the screen); `behind` when the
  /// enemy is behind the camera. Always on an edge of the area (inset by half the marker): the
  /// enemy is out of view.
  static Vec2 Place(Vec3 projected, bool behind, Vec2 markerSize, const Rect& area);
  static Vec2 Place(Vec3 projected, bool behind, Vec2 markerSize, IVec2 screen) {
    return Place(projected, behind, markerSize, Rect{{0, 0}, Vec2(screen)});
  }
  /// Moves apart markers that would cover each other (two enemies in one direction), along the
  /// area's edge, keeping each inside it; `sizes` are the markers' sizes in pixels.
  static void Spread(std::vector<Vec2>& places, const std::vector<Vec2>& sizes, const Rect& area);
  static void Spread(std::vector<Vec2>& places, const std::vector<Vec2>& sizes, IVec2 screen) {
    Spread(places, sizes, Rect{{0, 0}, Vec2(screen)});
  }
  /// Puts the interface element `element` (a child of the interface root) just under the
  /// root's first panel, so everything of the panels is drawn over it.
  static void BelowPanels(GameObject& element);

  static void Describe(TypeBuilder<EnemiesWaypoint>&);

 private:
  /// Entries whose marker or enemy is gone (a rebuilt level, leftover markers cleared) are
  /// dropped rather than placed.
  void DropStale();
  /// Puts entry `i`'s marker at the screen edge towards its enemy.
  void PlaceOne(Camera& cam, size_t i);
};

}  // namespace fw::game
