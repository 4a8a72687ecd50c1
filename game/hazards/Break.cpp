// The glass pane: the shatter, the shards and the bodies going through.
#include "game/hazards/Break.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/Tags.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/HazardKit.h"
#include "game/player/SettingsProject.h"

namespace fw::game {

// Breaks the pane once and then treats it as an opening. The first contact sets `use`, turns the
// box into a trigger, hides the mesh and throws shards. From then on bodies are handled in
// OnTriggerEnter, which finishes certain enemies by their limbs and sounds a pelvis passing
// through. `fly` joins the two paths: it is up from the shatter until OffFly runs, so the breaking
// body's own passage stays silent.
bool Break::Armed() const {
  auto* mesh = gameObject().GetComponent<MeshRenderer>();
  return !mesh || mesh->enabled();
}

void Break::Describe(TypeBuilder<Break>& t) {
  t.Field("settingsProject", &Break::settingsProject,
          "Source of the distance the second sound is heard up to")
      .Field("sound", &Break::sound, "Shatter sound")
      .Field("soundFly", &Break::soundFly, "A body flying out through the broken pane")
      .Field("soundCity", &Break::soundCity,
             "Second sound started at the shatter (the street outside)")
      .Field("bc", &Break::bc, "The pane's solid collider and its trigger volume")
      .Field("bcT", &Break::bcT, "The pane's trigger volume (see `bc`)")
      .Op("OffFly", &Break::OffFly,
          "Ends the time in which a body that broke the pane counts as flying");
}

void Break::OnStart() {
  // A pane made of one object names its colliders by kind: the solid box and the trigger box.
  for (BoxCollider* box : gameObject().GetComponents<BoxCollider>()) {
    // A collider set in the data is kept; otherwise the first match wins, so further boxes of the
    // same kind are ignored.
    if (!bc && !box->isTrigger()) bc = Ref<BoxCollider>(box);
    if (!bcT && box->isTrigger()) bcT = Ref<BoxCollider>(box);
  }
  if (soundCity && settingsProject)
    soundCity->maxDistance = settingsProject->GlassplateSoundDistance();
}

void Break::OnContactBegin(const Contact& contact) {
  // `use` is never cleared, so later contacts neither replay the sounds nor take more shards.
  if (use) return;
  use = true;
  fly = true;
  // A pelvis entering 0.05 s after the shatter makes no fly sound; one entering at 0.2 s does.
  Invoke(&Break::OffFly, kFlyWindow);
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(true);
  if (auto* mesh = gameObject().GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
  if (contact.collider && bc && contact.collider != bc.get())
    Physics::IgnoreCollision(*contact.collider, *bc);
  if (transform().childCount() > 0) {
    GameObject& shards = transform().GetChild(0).gameObject();
    shards.SetActive(true);
    // Only the shards child is removed; the pane's object stays, so its trigger goes on working.
    world().Destroy(shards, kShardsLife);
  }
  Shatter(contact);
  if (sound) sound->Play();
  if (soundCity) soundCity->Play();
  hazards::SetOff(world(), TypeName);
}

void Break::Shatter(const Contact& contact) {
  DestructionManager* kit = DestructionManager::Of(world());
  if (!kit) return;
  // Without a `bc` the object's own box gives the bounds; with neither, the pane still breaks but
  // throws no pieces.
  Collider* pane = bc ? static_cast<Collider*>(bc.get()) : gameObject().GetComponent<BoxCollider>();
  if (!pane) return;
  Bounds b = pane->bounds();
  // The shards go on the way the body went, spread a little.
  Vec3 carried = contact.rigidbody ? contact.rigidbody->velocity() * 0.35f : Vec3(0);
  hazards::Scatter scatter(b.center);
  FragmentLook look;
  look.model = "glass.shard";
  look.size = {0.22f, 0.22f, 0.03f};
  look.mass = 0.1f;
  for (int i = 0; i < kShards; ++i) {
    look.params.variant = i % 4;
    Vec3 at = b.center + scatter.In(Vec3(-1.0f), Vec3(1.0f)) * b.extents;
    // A body moving at 4 along x carries 1.4, so its shards leave at -0.1 to 2.9 on that axis. The
    // y draw starts at 0, so the spread adds no downward speed.
    Vec3 v = carried + scatter.In({-1.5f, 0.0f, -1.5f}, {1.5f, 2.0f, 1.5f});
    // One draw a statement, the turn about y first (as the desktop build drew them).
    float yaw = scatter.Range(0.0f, 360.0f);
    float pitch = scatter.Range(0.0f, 360.0f);
    Quat turn = math::Euler(pitch, yaw, 0);
    kit->pieces().Take(look, at, turn, v, kShardsLife);
  }
}

void Break::OffFly() {
  fly = false;
}

// The limb test does not look at `use`, while the pelvis sound needs a broken pane and a closed
// fly window.
void Break::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (hazards::IsLimb(o))
    if (EnemyBody* owner = EnemyBody::OwnerOf(o); owner && owner->FinishedByPanes())
      owner->KnockOutForGood();
  if (role::Has(o, role::Pelvis) && use && !fly) {
    if (bc) Physics::IgnoreCollision(other, *bc);
    if (bcT) Physics::IgnoreCollision(other, *bcT);
    if (soundFly) soundFly->Play();
  }
}

}  // namespace fw::game
