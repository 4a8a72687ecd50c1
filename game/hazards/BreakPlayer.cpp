// The player-broken object's burst. Its broken look (child 0) holds one marker per piece; the
// pieces themselves are borrowed from the destruction kit, so a burst builds nothing.
#include "game/hazards/BreakPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/Tags.h"
#include "game/hazards/HazardKit.h"

namespace fw::game {

void BreakPlayer::Describe(TypeBuilder<BreakPlayer>& t) {
  t.Field("sound", &BreakPlayer::sound, "Burst sound");
}

void BreakPlayer::OnTriggerEnter(Collider& other) {
  if (!other.transform().gameObject().CompareTag(tag::Player)) return;
  // No once-only flag: the player's body entering again within the 3 s bursts it again.
  Vec3 player = other.transform().position();
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(true);
  ModelParams params;
  if (auto* mesh = gameObject().GetComponent<MeshRenderer>()) {
    params.color = mesh->modelParams.color;
    mesh->SetEnabled(false);
  }
  if (transform().childCount() > 0) {
    Transform& broken = transform().GetChild(0);
    broken.gameObject().SetActive(true);
    DestructionManager* kit = DestructionManager::Of(world());
    FragmentLook look;
    look.params = params;
    look.size = {0.25f, 0.25f, 0.25f};
    look.mass = 1;
    for (int i = 0; kit && i < broken.childCount(); ++i) {
      Transform& piece = broken.GetChild(i);
      look.params.variant = i % 3;
      if (Rigidbody* body =
              kit->pieces().Take(look, piece.position(), piece.rotation(), Vec3(0), kRemoveAfter))
        body->AddForce(kBurst * (piece.position() - player), ForceMode::Impulse);
    }
  }
  if (sound) sound->Play();
  world().Destroy(gameObject(), kRemoveAfter);
  hazards::SetOff(world(), TypeName);
}

}  // namespace fw::game
