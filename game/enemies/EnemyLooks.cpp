// The double enemy's parts: a broad chest with shoulder pads and a strap, thick arms, and a
// head with a sweatband and a plaster. Same bone frames and colour slots as the humanoid, so
// its tint, ragdoll and clips work unchanged.
#include "game/enemies/EnemyLooks.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace fw::game {

namespace {
constexpr Color kSkinTone{1.0f, 0.80f, 0.64f};
constexpr Color kHairTone{0.16f, 0.13f, 0.12f};
constexpr Color kPad{0.20f, 0.20f, 0.24f};
constexpr Color kStrap{0.42f, 0.27f, 0.16f};
constexpr Color kBand{0.97f, 0.97f, 0.95f};
constexpr Color kPlaster{0.98f, 0.86f, 0.70f};
constexpr Color kInkTone{0.12f, 0.11f, 0.14f};
constexpr Color kShade{0.80f, 0.80f, 0.80f};
// Details past the humanoid's shared slots keep their own colour; these stay clear of the
// slots the common parts use for theirs.
constexpr int kPadSlot = kHumanSlotCount + 5, kStrapSlot = kHumanSlotCount + 6,
              kBandSlot = kHumanSlotCount + 7, kPlasterSlot = kHumanSlotCount + 8,
              kMouthSlot = kHumanSlotCount + 9;

Color Pick(const Color& asked, const Color& fallback) {
  return asked.a > 0 ? asked : fallback;
}

std::shared_ptr<Mesh> Spine(const ModelParams& p) {
  MeshBuilder b("double.spine");
  b.Part(Pick(p.color, Color{0.30f, 0.30f, 0.34f}), int(HumanSlot::Shirt));
  b.Box({0, 0.2f, 0}, {0.52f, 0.44f, 0.34f}, 0.09f);
  b.Box({0, 0.42f, 0}, {0.70f, 0.18f, 0.36f}, 0.08f);
  b.Part(kPad, kPadSlot);
  b.Box({-0.34f, 0.47f, 0}, {0.2f, 0.1f, 0.3f}, 0.04f);
  b.Box({0.34f, 0.47f, 0}, {0.2f, 0.1f, 0.3f}, 0.04f);
  b.Part(kStrap, kStrapSlot);
  b.At(Vec3{0, 0.27f, 0.175f}, math::Euler(0, 0, 38)).Box({0, 0, 0}, {0.07f, 0.62f, 0.02f}, 0.01f);
  b.At(Vec3{0, 0.27f, -0.175f}, math::Euler(0, 0, 38)).Box({0, 0, 0}, {0.07f, 0.62f, 0.02f}, 0.01f);
  b.At(Vec3{0, 0, 0});
  b.Part(kSkinTone, int(HumanSlot::Skin));
  b.At(Vec3{0, 0.48f, 0}).Cylinder(0.1f, 0.09f, 0.12f, 8);
  return b.Finish();
}

std::shared_ptr<Mesh> UpperArm(const ModelParams& p) {
  MeshBuilder b("double.upperArm");
  b.Part(Pick(p.color, Color{0.30f, 0.30f, 0.34f}), int(HumanSlot::Shirt));
  b.Box({0, -0.13f, 0}, {0.21f, 0.34f, 0.21f}, 0.06f);
  return b.Finish();
}

std::shared_ptr<Mesh> Head(const ModelParams& p) {
  MeshBuilder b("double.head");
  b.Part(kSkinTone, int(HumanSlot::Skin));
  b.Box({0, 0.2f, 0}, {0.4f, 0.38f, 0.36f}, 0.08f);
  b.Box({0, 0.16f, 0.19f}, {0.08f, 0.08f, 0.06f}, 0.02f, kShade);     // a broken nose
  b.Box({-0.205f, 0.19f, 0}, {0.05f, 0.09f, 0.07f}, 0.015f, kShade);  // ears
  b.Box({0.205f, 0.19f, 0}, {0.05f, 0.09f, 0.07f}, 0.015f, kShade);
  b.Box({0, 0.04f, 0.04f}, {0.36f, 0.08f, 0.3f}, 0.03f);  // a heavy jaw
  b.Part(Pick(p.accent, kHairTone), int(HumanSlot::Hair));
  b.Box({0, 0.38f, -0.02f}, {0.3f, 0.06f, 0.34f}, 0.025f);  // cropped hair
  b.Part(kBand, kBandSlot);
  b.Box({0, 0.31f, 0}, {0.43f, 0.07f, 0.4f}, 0.02f);  // sweatband
  b.Part(kPlaster, kPlasterSlot);
  b.At(Vec3{0.1f, 0.2f, 0.19f}, math::Euler(0, 0, 45))
      .Box({0, 0, 0}, {0.1f, 0.03f, 0.012f}, 0.004f);
  b.At(Vec3{0.1f, 0.2f, 0.19f}, math::Euler(0, 0, -45))
      .Box({0, 0, 0}, {0.1f, 0.03f, 0.012f}, 0.004f);
  b.At(Vec3{0, 0, 0});
  b.Part(kInkTone, kMouthSlot);
  b.Box({0, 0.07f, 0.19f}, {0.13f, 0.025f, 0.02f}, 0.008f);  // a grim mouth
  return b.Finish();
}
}  // namespace

void AddEnemyLooks() {
  models::Add("double.spine", Spine);
  models::Add("double.upperArm", UpperArm);
  models::Add("double.head", Head);
}

}  // namespace fw::game
