// A soft dark disc on the floor under a body or a prop, so it stands on the floor instead of
// floating over it. One ray down finds the floor; it is cast again only once the thing has
// moved across the floor, so a standing crowd costs no rays at all, a running or tumbling
// body one ray every quarter metre, and a body flying high over its floor none.
//
// Data:  {"type": "BlobShadow", "fields": {"radius": 0.5, "opacity": 0.5}}
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Particles.h"

namespace fw {

class MeshRenderer;
class SkinnedMeshRenderer;

class BlobShadow final : public Component {
 public:
  static constexpr const char* TypeName = "BlobShadow";

  /// The smallest half width of the disc, world units. A body lying down or a wide prop
  /// stretches it to its own outline seen from above.
  float radius = 0.45f;
  /// Darkness at the middle of the disc under something that touches the floor (0..1).
  float opacity = 0.45f;
  /// Height of the thing's lowest point over the floor at which the shadow has faded out.
  float fadeHeight = 2.5f;
  /// How far below the thing the floor is looked for.
  float reach = 12.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  /// Appends this frame's disc as one quad; false when there is none: outside the view (no
  /// ray is cast then), no floor below, or faded out.
  bool Build(const std::array<Plane, 6>& view, std::vector<QuadVertex>& vertices,
             std::vector<uint32_t>& indices);

  /// Whether the last ray found a floor, and its height.
  bool hasFloor() const { return floorFound_; }
  float floorHeight() const { return floorY_; }
  /// Rays cast since creation (statistics for tests and benchmarks).
  int raysCast() const { return rays_; }

  static void Describe(TypeBuilder<BlobShadow>& t);

 private:
  /// The world box of the thing's renderers (its own position where it has none).
  Bounds Outline();
  void FindRenderers();
  void FindFloor(const Vec3& from);

  bool searched_ = false;
  Ref<SkinnedMeshRenderer> body_;
  std::vector<Ref<MeshRenderer>> parts_;
  bool registered_ = false;
  Vec3 rayFrom_{0};
  bool hasRay_ = false;
  float floorY_ = 0;
  bool floorFound_ = false;
  int rays_ = 0;
};

}  // namespace fw
