// The wind-up's glow on the fists and its sparks, kept on real time.
#include "game/player/SuperPunchCharge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::game {

namespace {
/// The charge throbs this fast (radians per real second) by this fraction of its size.
constexpr float kThrobSpeed = 17;
constexpr float kThrob = 0.14f;
/// A charge shows at this fraction of its size at the press.
constexpr float kStartSize = 0.45f;
}  // namespace

void SuperPunchCharge::Describe(TypeBuilder<SuperPunchCharge>& t) {
  t.Field("core", &SuperPunchCharge::core, "The charge held between the fists, grown and throbbed")
      .Field("glowL", &SuperPunchCharge::glowL, "The glow kept on the left fist")
      .Field("glowR", &SuperPunchCharge::glowR, "The glow kept on the right fist")
      .Field("handL", &SuperPunchCharge::handL, "The left fist the left glow follows")
      .Field("handR", &SuperPunchCharge::handR, "The right fist the right glow follows")
      .Field("sparks", &SuperPunchCharge::sparks,
             "Sparks off the charge; their rate, speed and lifetime are taken as real time")
      .Field("size", &SuperPunchCharge::size, "Radius of the held charge at full size, metres")
      .Field("fistSize", &SuperPunchCharge::fistSize,
             "Radius of a fist's glow at full size, metres");
}

void SuperPunchCharge::OnEnable() {
  clock_ = 0;
  charge_ = 0;
  OnLateFrame();
}

void SuperPunchCharge::OnLateFrame() {
  clock_ += world().time.unscaledDeltaTime;
  charge_ = std::clamp(clock_ / kBuildUp, 0.0f, 1.0f);
  float grow = kStartSize + (1 - kStartSize) * charge_;
  float throb = 1 + kThrob * std::sin(clock_ * kThrobSpeed);
  if (core) core->SetLocalScale(Vec3(size * grow * throb));
  // The fists throb against the held charge, so the three flicker like a live current.
  Glow(glowL, handL, fistSize * grow * (2 - throb));
  Glow(glowR, handR, fistSize * grow * (2 - throb));
  SparksOnRealTime();
}

void SuperPunchCharge::Glow(const Ref<Transform>& glow, const Ref<Transform>& hand, float radius) {
  if (!glow) return;
  if (hand) glow->SetPosition(hand->position());
  glow->SetLocalScale(Vec3(radius));
}

void SuperPunchCharge::SparksOnRealTime() {
  if (!sparks) return;
  ParticleSettings& s = sparks->settings();
  if (!haveBase_) {
    base_ = s;
    haveBase_ = true;
  }
  // The particles step on scaled time; dividing out the scale keeps them streaming at the
  // pace the data gives in real seconds, and the stream thickens as the charge builds.
  float k = std::max(world().time.timeScale, 0.02f);
  s.rate = base_.rate * (0.5f + charge_) / k;
  s.speedMin = base_.speedMin / k;
  s.speedMax = base_.speedMax / k;
  s.lifetimeMin = base_.lifetimeMin * k;
  s.lifetimeMax = base_.lifetimeMax * k;
  s.gravity = base_.gravity / (k * k);
  s.stretch = base_.stretch * k;
  s.drag = base_.drag / k;
}

}  // namespace fw::game
