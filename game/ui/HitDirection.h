// Where a hit came from: each hit on the player flashes the screen's edge toward what struck
// him (left, right, the top for ahead, the bottom for behind; two edges for a hitter between),
// beside the damage overlay. The flash follows the hitter while the view turns and fades out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {
class Image;
}

namespace fw::game {

class GamePlay;

class HitDirection final : public Component {
 public:
  static constexpr const char* TypeName = "HitDirection";

  /// The four edge glows; their alpha is set, their colour is their own.
  Ref<Image> left;
  Ref<Image> right;
  Ref<Image> ahead;
  Ref<Image> behind;
  /// Seconds of real time a flash takes to fade (slow motion does not draw it out).
  float seconds = 1.0f;

  /// How much each edge shows for a hitter at `hitter`, seen from `camera`: the strongest is 1,
  /// an edge facing away is 0. A hitter straight above or below the eye shows on every edge.
  struct Edges {
    float left = 0, right = 0, ahead = 0, behind = 0;
  };
  static Edges EdgesFor(const Transform& camera, const Vec3& hitter);

  static void Describe(TypeBuilder<HitDirection>& t);
  void OnLateFrame() override;

  /// The edges shown this frame, before the fade (all 0 without a flash).
  const Edges& shown() const { return shown_; }

 private:
  void Apply(float fade);
  Ref<GamePlay> play_;  // empty once its level copy is gone
  int hits_ = 0;
  double flashAt_ = -1e9;
  Edges shown_;
};

}  // namespace fw::game
