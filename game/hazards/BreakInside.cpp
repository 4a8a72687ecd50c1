// The inside breakable's shatter.
#include "game/hazards/BreakInside.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/hazards/HazardKit.h"

namespace fw::game {

// Breaks the object on its first contact and removes it whole after a delay. The contact hides the
// mesh, shows the first child if there is one, and throws pooled pieces from the object's bounds
// with part of the striking body's velocity. `use` blocks any second break while the object waits
// to be destroyed.
bool BreakInside::Armed() const {
  auto* mesh = gameObject().GetComponent<MeshRenderer>();
  return !mesh || mesh->enabled();
}

void BreakInside::Describe(TypeBuilder<BreakInside>& t) {
  t.Field("sound", &BreakInside::sound, "Shatter sound");
}

void BreakInside::OnContactBegin(const Contact& contact) {
  if (use) return;
  use = true;
  auto* box = gameObject().GetComponent<BoxCollider>();
  if (box) box->SetTrigger(true);
  // The mesh bounds replace these when there is a renderer; with neither box nor mesh, a small
  // volume at the object's position serves.
  Bounds b = box ? box->bounds() : Bounds{transform().position(), Vec3(0.2f)};
  if (auto* mesh = gameObject().GetComponent<MeshRenderer>()) {
    b = mesh->bounds();
    mesh->SetEnabled(false);
  }
  if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(true);
  if (sound) sound->Play();
  if (DestructionManager* kit = DestructionManager::Of(world())) {
    Vec3 carried = contact.rigidbody ? contact.rigidbody->velocity() * 0.3f : Vec3(0);
    hazards::Scatter scatter(b.center);
    FragmentLook look;
    look.size = {0.14f, 0.14f, 0.14f};
    for (int i = 0; i < kPieces; ++i) {
      look.params.variant = i % 3;
      // With an extent of 0.4, pieces start within 0.2 of the centre on that axis.
      Vec3 at = b.center + scatter.In(Vec3(-0.5f), Vec3(0.5f)) * b.extents;
      // The y draw of 1 to 3 tosses the pieces upward.
      Vec3 v = carried + scatter.In({-2.0f, 1.0f, -2.0f}, {2.0f, 3.0f, 2.0f});
      kit->pieces().Take(look, at, math::Euler(0, scatter.Range(0.0f, 360.0f), 0), v, kRemoveAfter);
    }
  }
  world().Destroy(gameObject(), kRemoveAfter);
  hazards::SetOff(world(), TypeName);
}

}  // namespace fw::game
