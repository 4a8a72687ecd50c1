// A chicken the chicken boss throws into the fight (tag "Chicken"). Once landed it attacks in
// a loop: it rises while turning to the camera, leaps at it, and if it strikes the player it
// deals one point and walks back to where it leapt from, to go again four seconds later. A
// punch kills it; a dead chicken flying into a live one kills that one too. Groups never count
// chickens: they are never needed to free the run.
#pragma once

#include <array>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/player/OffScreenMarker.h"

namespace fw {
class BoxCollider;
class CapsuleCollider;
}  // namespace fw

namespace fw::game {

class Chicken final : public Component {
 public:
  static constexpr const char* TypeName = "Chicken";
  /// After spawning, the body collider becomes solid this late (seconds).
  static constexpr float kSolidAfter = 0.25f;
  /// After spawning, the first rise starts this late (seconds).
  static constexpr float kFirstRise = 1.75f;
  /// The rise lasts this long before the leap (seconds).
  static constexpr float kRiseTime = 0.4f;
  /// Climbing speed while rising, units per second.
  static constexpr float kRiseSpeed = 3;
  /// Turning speed towards the camera while rising, degrees per second.
  static constexpr float kRiseTurn = 100;
  /// Upward part added to the leap's impulse.
  static constexpr float kLeapUp = 3.75f;
  /// Walking speed back to the leap's start, units per second.
  static constexpr float kWalkBackSpeed = 1.5f;
  /// From a strike to the next rise (seconds).
  static constexpr float kNextAttack = 4;

  /// Dead: by the punch, by its boss's knock-out, or by a dead chicken flying into it.
  bool death = false;
  /// Taken on start; the punch throws it.
  Ref<Rigidbody> rb;
  /// Taken on start; only switched on and off (off while rising and while dead).
  Ref<Animator> anim;
  /// The striking collider: solid from the leap on, a trigger while returning and while dead.
  Ref<BoxCollider> boxCollider;
  /// Put on the body's mesh (child 1) once dead.
  std::shared_ptr<const MaterialAsset> deathMaterial;
  /// The strike on the player.
  Ref<AudioSource> audioAttack;
  /// The punch plays it.
  Ref<AudioSource> audioDeath;
  /// The flap of each leap.
  Ref<AudioSource> audioLeap;

 private:
  Ref<Transform> trans;
  /// Rising towards the leap.
  bool attack1 = false;
  /// Walking back after a strike.
  bool back = false;
  /// Has leapt at least once.
  bool firstAttack = false;
  Ref<Transform> mainCamera;

 public:
  /// Warning-marker template (a UI image).
  Ref<GameObject> warning;

 private:
  OffScreenMarker marker;
  /// Where the last leap started.
  Vec3 lastPos{0};
  /// The knock-out went into the run totals.
  bool countedOut = false;

 public:
  static void Describe(TypeBuilder<Chicken>& t);

  void OnStart() override;
  void OnFrame() override;
  void OnContactBegin(const Contact& contact) override;
  void OnDestroyed() override;

  /// The body collider (the capsule), if any.
  CapsuleCollider* Body() const;

 private:
  friend struct ChickenProbe;  // tests read the working state
  // Frame steps.
  void DeathLook();
  void Rise();
  void WalkBack();
  void MarkerUpkeep();
  void MarkerRemoval();
  // Named delayed calls.
  void OffTrigger();
  void AttackFirst();
  void AttackSecond();
  /// A dead chicken's contact with another chicken.
  void ChainKill(GameObject& other);
};

}  // namespace fw::game
