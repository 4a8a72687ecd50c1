// The extinguisher's blast, on its explosion effect: one frame after the effect wakes it looks
// at everything in its sphere, kills the enemies its rays pass through on the way to others,
// knocks wall objects down and throws every body away from its centre.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw {
class Collider;
class Rigidbody;
}  // namespace fw

namespace fw::game {

class ExplosionPhysicsForce final : public Component {
 public:
  static constexpr const char* TypeName = "ExplosionPhysicsForce";
  /// The sphere's radius per unit of the effect's scale.
  static constexpr float kRadius = 10;

  /// Blast force (the extinguisher hands its own over on start).
  float explosionForce = 4;
  /// Hit sound of the blast, played with a random pitch.
  Ref<AudioSource> soundDamage;

  static void Describe(TypeBuilder<ExplosionPhysicsForce>& t);

  void OnStart() override;

 private:
  Routine Blast();
  void Process(Collider& c, std::vector<Rigidbody*>& bodies);
  void KnockDownWallObjects(const Vec3& origin, const Vec3& centre, float radius,
                            std::vector<Rigidbody*>& bodies);
};

}  // namespace fw::game
