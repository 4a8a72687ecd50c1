// The bosses' suit front. A boss reads as a boss at a glance from three things together: it is
// a third bigger than its men, it wears a gold crown, and it comes in a jacket and tie; this is
// the jacket and tie, built on the spine bone's chest like the humanoid's own parts.
#include "game/bosses/BossModels.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace fw::game {

namespace {
constexpr Color kShirtWhite{0.97f, 0.97f, 0.95f};
constexpr Color kJacket{0.16f, 0.17f, 0.24f};
constexpr Color kTie{0.85f, 0.12f, 0.16f};
constexpr Color kGold{1.0f, 0.8f, 0.2f};

Color Pick(const Color& asked, const Color& fallback) {
  return asked.a > 0 ? asked : fallback;
}

std::shared_ptr<Mesh> Suit(const ModelParams& p) {
  // The spine's chest box faces +Z at z = 0.14, from y = 0 to 0.41 (shoulders above).
  MeshBuilder b("boss.suit");
  Color jacket = Pick(p.color, kJacket);
  b.Part(kShirtWhite);
  b.Box({0, 0.31f, 0.147f}, {0.16f, 0.2f, 0.012f}, 0.004f);  // shirt front
  b.Part(Pick(p.accent, kTie));
  b.Box({0, 0.385f, 0.158f}, {0.07f, 0.05f, 0.02f}, 0.008f);  // knot
  b.At(Mat4(1)).Box({0, 0.25f, 0.156f}, {0.06f, 0.2f, 0.012f}, 0.004f);
  b.At(math::Compose({0, 0.145f, 0.156f}, math::Euler(0, 0, 45), Vec3(1)))
      .Box({0, 0, 0}, {0.05f, 0.05f, 0.012f});                          // the tie's point
  b.Part(Color{jacket.r * 0.8f, jacket.g * 0.8f, jacket.b * 0.8f, 1});  // darker lapels
  for (float side : {-1.0f, 1.0f}) {
    b.At(math::Compose({side * 0.095f, 0.3f, 0.15f}, math::Euler(0, 0, side * 22), Vec3(1)))
        .Box({0, 0, 0}, {0.06f, 0.26f, 0.016f}, 0.005f);  // lapels
  }
  b.At(Mat4(1));
  b.Part(kShirtWhite);
  b.Box({0.14f, 0.3f, 0.146f}, {0.07f, 0.025f, 0.012f}, 0.004f);  // pocket square
  b.Part(kGold);
  for (float y : {0.1f, 0.17f}) b.Box({0, y, 0.146f}, {0.03f, 0.03f, 0.012f}, 0.006f);  // buttons
  return b.Finish();
}
}  // namespace

void AddBossModels() {
  models::Add("boss.suit", Suit);
}

}  // namespace fw::game
