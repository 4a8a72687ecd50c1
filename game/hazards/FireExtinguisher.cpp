// The extinguisher's contact, its slow motion and its removal.
#include "game/hazards/FireExtinguisher.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/ExplosionPhysicsForce.h"
#include "game/hazards/HazardKit.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

void FireExtinguisher::Describe(TypeBuilder<FireExtinguisher>& t) {
  t.Field("forceExplosion", &FireExtinguisher::forceExplosion,
          "Blast force, handed to the effect on start")
      .Field("timeSlowMotion", &FireExtinguisher::timeSlowMotion,
             "Length of the slow motion, seconds of scaled game time")
      .Field("effectExplosion", &FireExtinguisher::effectExplosion,
             "The explosion effect: a child, inactive until the blast, with ExplosionPhysicsForce")
      .Field("meshRenderer", &FireExtinguisher::meshRenderer,
             "The extinguisher's look, hidden at the blast")
      .Field("sound", &FireExtinguisher::sound, "Blast sound")
      .Op("Off", &FireExtinguisher::Off,
          "Ends the slow motion and removes the extinguisher (a named delayed call)");
}

void FireExtinguisher::OnStart() {
  if (effectExplosion)
    if (auto* force = effectExplosion->GetComponent<ExplosionPhysicsForce>())
      force->explosionForce = forceExplosion;
}

void FireExtinguisher::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject) return;
  GameObject& o = *contact.gameObject;
  // Any enemy's body, or a thrown cup, sets it off; a knocked-out body that did stays down.
  EnemyBody* enemy = EnemyBody::Of(o);
  if ((enemy || o.GetComponent<CupByEnemy>()) && !boom) {
    Blow();
    if (enemy && enemy->death) enemy->KnockOutForGood();
    if (sound) sound->Play();
  }
  if (hazards::IsLimb(o) && !boom) {
    if (sound) sound->Play();
    Blow();
  }
}

void FireExtinguisher::Blow() {
  boom = true;
  SetMeterBoom(true);
  // Out of the blast's own rays, which start inside it.
  gameObject().layer = kIgnoreRaycastLayer;
  // Only the mesh is hidden: the object must stay active for OnFrame and the delayed Off.
  if (meshRenderer) meshRenderer->SetEnabled(false);
  // The blast itself runs one frame after the effect wakes.
  if (effectExplosion) effectExplosion->SetActive(true);
  Invoke(&FireExtinguisher::Off, timeSlowMotion);
  hazards::SetOff(world(), TypeName);
}

void FireExtinguisher::OnFrame() {
  if (!boom) return;
  Time& time = world().time;
  time.timeScale = kSlowMotion;
  // Set again each frame because the frame step varies: a step of 0.004 gives a physics step of
  // 0.001.
  time.fixedDeltaTime = kPhysicsShare * time.deltaTime;
}

void FireExtinguisher::Off() {
  SetMeterBoom(false);
  // Cleared before the clock is restored, so that OnFrame cannot slow it again.
  boom = false;
  Time& time = world().time;
  time.timeScale = 1;
  time.fixedDeltaTime = time.deltaTime;
  if (effectExplosion) effectExplosion->SetActive(false);
  world().Destroy(gameObject());
}

void FireExtinguisher::SetMeterBoom(bool value) {
  // The meter is hidden after the finish: the blast then goes on without it.
  if (SuperPunch* s = SuperPunch::Shown(world())) s->boom = value;
}

}  // namespace fw::game
