// The hit-direction flash, read each frame from the run controller's last hitter.
#include "game/ui/HitDirection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/player/GamePlay.h"
#include "game/ui/AimCue.h"

namespace fw::game {

void HitDirection::Describe(TypeBuilder<HitDirection>& t) {
  t.Field("left", &HitDirection::left, "The left edge's glow")
      .Field("right", &HitDirection::right, "The right edge's glow")
      .Field("ahead", &HitDirection::ahead, "The top edge's glow, for a hitter ahead")
      .Field("behind", &HitDirection::behind, "The bottom edge's glow, for a hitter behind")
      .Field("seconds", &HitDirection::seconds, "Seconds of real time a flash takes to fade");
}

HitDirection::Edges HitDirection::EdgesFor(const Transform& camera, const Vec3& hitter) {
  Vec3 d = hitter - camera.position();
  // On the ground plane of the view: a camera looking down at a fight still says left or right.
  Vec3 fwd = camera.forward();
  fwd.y = 0;
  Vec3 side = camera.right();
  side.y = 0;
  float f = glm::length(fwd) > 1e-4f ? glm::dot(d, glm::normalize(fwd)) : 0.0f;
  float r = glm::length(side) > 1e-4f ? glm::dot(d, glm::normalize(side)) : 0.0f;
  float most = std::max(std::abs(f), std::abs(r));
  if (most < 1e-4f) return {1, 1, 1, 1};
  f /= most;
  r /= most;
  return {std::max(0.0f, -r), std::max(0.0f, r), std::max(0.0f, f), std::max(0.0f, -f)};
}

void HitDirection::OnLateFrame() {
  GamePlay* play = GamePlay::Current(world());
  double now = world().time.unscaledTime;
  if (!play) {
    shown_ = {};
    Apply(0);
    return;
  }
  // A new level copy starts with no flash; a new hit starts one.
  if (play != play_.get()) {
    play_ = Ref<GamePlay>(play);
    hits_ = play->HitsFrom();
    flashAt_ = -1e9;
  }
  if (play->HitsFrom() != hits_) {
    hits_ = play->HitsFrom();
    flashAt_ = now;
  }
  float fade = seconds > 0 ? 1.0f - float(now - flashAt_) / seconds : 0.0f;
  if (fade <= 0 || !play->transCamera) {
    shown_ = {};
    Apply(0);
    return;
  }
  // Where the hitter is now, while it lasts; where it struck from, once it is gone.
  Vec3 at = play->LastHitter() ? play->LastHitter()->position() : play->LastHitFrom();
  shown_ = EdgesFor(*play->transCamera, at);
  // Not over a panel's dimmed view (the won and failed panels, the settings).
  Apply(AimCue::PanelShown(world()) ? 0.0f : std::min(1.0f, fade));
}

void HitDirection::Apply(float fade) {
  auto set = [fade](const Ref<Image>& img, float weight) {
    if (Image* i = img.get()) i->color.a = weight * fade;
  };
  set(left, shown_.left);
  set(right, shown_.right);
  set(ahead, shown_.ahead);
  set(behind, shown_.behind);
}

}  // namespace fw::game
