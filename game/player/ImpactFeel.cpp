// Hit-stop, camera kick and shake, impact sparks, and the sounds of taking a hit, the super
// punch's boom, winning and failing.
#include "game/player/ImpactFeel.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"

namespace fw::game {

namespace {

/// The kick springs back to rest at this rate per real second (about 0.15 s to fade).
constexpr float kKickReturn = 20;
/// The shake dies away at this rate per real second; its wobble runs this fast (radians/s).
constexpr float kShakeFade = 7;
constexpr float kShakeSpeed = 55;
/// Degrees of shake from one hit taken.
constexpr float kHitShake = 2.2f;

void PlayOnce(const Ref<AudioSource>& s) {
  if (s) s->Play();
}

void Burst(const Ref<ParticleEmitter>& e) {
  if (!e) return;
  if (!e->gameObject().activeSelf()) e->gameObject().SetActive(true);
  e->Restart();
}

}  // namespace

void ImpactFeel::Describe(TypeBuilder<ImpactFeel>& t) {
  t.Field("camera", &ImpactFeel::camera,
          "The first-person camera whose picture is kicked and shaken")
      .Field("impact", &ImpactFeel::impact,
             "Sparks at the spot a punch lands (moved there, then played once)")
      .Field("superBurst", &ImpactFeel::superBurst, "The super punch's burst in front of the fists")
      .Field("confettiA", &ImpactFeel::confettiA,
             "Confetti over the view when the level is won (several colours, one emitter each)")
      .Field("confettiB", &ImpactFeel::confettiB,
             "Confetti over the view when the level is won (second colour)")
      .Field("confettiC", &ImpactFeel::confettiC,
             "Confetti over the view when the level is won (third colour)")
      .Field("audioHurt", &ImpactFeel::audioHurt, "The sound of the player being hit")
      .Field("audioSuperHit", &ImpactFeel::audioSuperHit, "The sound of a super punch landing")
      .Field("audioWin", &ImpactFeel::audioWin, "The sound of a level won")
      .Field("audioFail", &ImpactFeel::audioFail, "The sound of a level failed");
}

ImpactFeel* ImpactFeel::Of(GameObject* player) {
  return player ? player->GetComponent<ImpactFeel>() : nullptr;
}

bool ImpactFeel::ReduceMotion() const {
  return Prefs::Of(world()).GetInt(kReduceMotionKey, 0) == 1;
}

void ImpactFeel::Kick(const Vec3& degrees) {
  if (ReduceMotion()) return;
  kick_ += degrees;
}

void ImpactFeel::OnLateFrame() {
  // Real time, so the view settles at the same pace in the super punch's slow motion.
  float dt = world().time.unscaledDeltaTime;
  kick_ *= std::exp(-kKickReturn * dt);
  shake_ *= std::exp(-kShakeFade * dt);
  shakeClock_ += dt * kShakeSpeed;
  if (ReduceMotion()) {
    kick_ = Vec3(0);
    shake_ = 0;
  }
  // Two wobbles at unrelated rates, so the shake does not read as a swing.
  Vec3 wobble{std::sin(shakeClock_) * 0.6f, std::sin(shakeClock_ * 1.37f + 1.1f),
              std::sin(shakeClock_ * 0.71f + 2.3f) * 0.5f};
  jolt_ = kick_ + wobble * shake_;
  if (camera) camera->viewJolt = math::Euler(jolt_);
}

void ImpactFeel::PunchLanded(const Vec3& point) {
  world().time.Hold(kPunchHoldFrames);
  // The view dips towards the blow and leans a little, as if the shoulder followed through.
  Kick({2.2f, 0, -1.2f});
  if (impact) {
    impact->transform().SetPosition(point);
    Burst(impact);
  }
}

void ImpactFeel::SuperPunchLanded(int thrown) {
  world().time.Hold(kSuperHoldFrames);
  Kick({4.5f, 0, 0});
  if (!ReduceMotion()) shake_ = std::max(shake_, thrown > 0 ? 3.0f : 1.5f);
  Burst(superBurst);
  PlayOnce(audioSuperHit);
}

void ImpactFeel::PlayerHit(int damage, int health) {
  if (!ReduceMotion()) shake_ = std::max(shake_, kHitShake * (damage + 1 >= health ? 1.6f : 1.0f));
  if (audioHurt) {
    // Each hit sounds a little lower: the last ones warn.
    audioHurt->pitch = health > 0 ? 1.15f - 0.3f * float(damage) / float(health) : 1;
    audioHurt->Play();
  }
}

void ImpactFeel::Won() {
  if (won_) return;
  won_ = true;
  Burst(confettiA);
  Burst(confettiB);
  Burst(confettiC);
  PlayOnce(audioWin);
}

void ImpactFeel::Failed() {
  if (failed_) return;
  failed_ = true;
  PlayOnce(audioFail);
}

}  // namespace fw::game
