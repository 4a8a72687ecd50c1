// The blast: who it kills, what it knocks down, and the push.
#include "game/hazards/ExplosionPhysicsForce.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/HazardKit.h"
#include "game/hazards/ParticleSystemMultiplier.h"
#include "game/hazards/WallObjects.h"

namespace fw::game {

namespace {
// What shields a collider from the blast: walls, doors, columns, traps.
bool IsObstacle(const GameObject& o) {
  return role::Has(o, role::Shield);
}

// The blast's kill of an enemy its ray passes through, if its kind falls to blasts.
void KillByBlast(GameObject& o) {
  if (EnemyBody* enemy = EnemyBody::Of(o); enemy && enemy->KilledByBlasts())
    enemy->KnockOutForGood();
}
}  // namespace

void ExplosionPhysicsForce::Describe(TypeBuilder<ExplosionPhysicsForce>& t) {
  t.Field("explosionForce", &ExplosionPhysicsForce::explosionForce,
          "Blast force (the extinguisher hands its own over on start)")
      .Field("soundDamage", &ExplosionPhysicsForce::soundDamage,
             "Hit sound of the blast, played with a random pitch");
}

void ExplosionPhysicsForce::OnStart() {
  StartRoutine(Blast());
}

Routine ExplosionPhysicsForce::Blast() {
  co_await WaitFrame{};
  float m = 1;
  if (auto* scale = gameObject().GetComponent<ParticleSystemMultiplier>()) m = scale->multiplier;
  float radius = kRadius * m;
  Transform* parent = transform().parent();
  Vec3 origin = parent ? parent->position() : transform().position();
  Vec3 centre = transform().position();
  // Held by reference: a kill below may change the scene the pointers came from.
  std::vector<Ref<Collider>> inSphere;
  for (Collider* c : Physics::OverlapSphere(world(), centre, radius)) inSphere.emplace_back(c);
  std::vector<Rigidbody*> bodies;
  for (Ref<Collider>& ref : inSphere) {
    if (!ref) continue;
    Collider& c = *ref;
    Vec3 to = c.transform().position() - origin;
    Vec3 dir = glm::length(to) > 1e-5f ? glm::normalize(to) : Vec3(0, 1, 0);
    RaycastHit hit;
    if (!Physics::Raycast(world(), origin, dir, hit, kMaxRayLength)) {
      Process(c, bodies);
      continue;
    }
    GameObject& h = *hit.gameObject;
    if (IsObstacle(h)) {
      if (h.layer == kIgnoreRaycastLayer && hit.distance >= glm::length(to)) Process(c, bodies);
      continue;
    }
    if (role::Has(h, role::EnemyNamed)) {
      // Through the enemies in the way, killing each, until something else stops the ray.
      GameObject* last = nullptr;
      for (size_t i = 0; i < inSphere.size(); ++i) {
        RaycastHit through;
        if (!Physics::Raycast(world(), centre, dir, through, kMaxRayLength)) {
          last = nullptr;
          break;
        }
        last = through.gameObject;
        if (!role::Has(*last, role::EnemyNamed) || last == &c.gameObject()) break;
        last->layer = kIgnoreRaycastLayer;
        KillByBlast(*last);
      }
      if (last && IsObstacle(*last)) continue;
      Process(c, bodies);
      continue;
    }
    Process(c, bodies);
  }
  KnockDownWallObjects(origin, centre, radius, bodies);
  for (Rigidbody* body : bodies)
    body->AddExplosionForce(explosionForce * m, centre, radius, m, ForceMode::Impulse);
}

void ExplosionPhysicsForce::KnockDownWallObjects(const Vec3& origin, const Vec3& centre,
                                                 float radius, std::vector<Rigidbody*>& bodies) {
  // Hanging wall objects are trigger volumes, which the sphere does not see. The blast reaches
  // one when nothing stands between them short of the wall it hangs on.
  constexpr float kOnTheWall = 0.35f;
  for (WallObjects* wall : world().FindComponents<WallObjects>()) {
    if (wall->dropped()) continue;
    Collider* c = wall->gameObject().GetComponent<Collider>();
    if (!c) continue;
    Vec3 to = c->bounds().center - origin;
    float distance = glm::length(to);
    if (glm::length(c->bounds().center - centre) > radius || distance < 1e-5f) continue;
    RaycastHit hit;
    if (Physics::Raycast(world(), origin, to / distance, hit, kMaxRayLength) &&
        hit.distance < distance - kOnTheWall)
      continue;
    Process(*c, bodies);
  }
}

void ExplosionPhysicsForce::Process(Collider& c, std::vector<Rigidbody*>& bodies) {
  GameObject& o = c.gameObject();
  if (role::Has(o, role::EnemyTagged)) o.layer = 0;
  if (o.CompareTag(tag::Door)) return;
  if (auto* wall = o.GetComponent<WallObjects>()) wall->Drop();
  if (Rigidbody* body = c.attachedRigidbody())
    if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  if (soundDamage) {
    soundDamage->pitch = Random::Of(world()).Range(0.8f, 1.21f);
    soundDamage->Play();
  }
}

}  // namespace fw::game
