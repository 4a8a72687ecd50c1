// The hazards' own models, made like the others from boxes and low cylinders.
#include "game/hazards/HazardModels.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace fw::game::hazards {

namespace {
constexpr Color kHousing{0.36f, 0.4f, 0.46f};
constexpr Color kGrille{0.85f, 0.87f, 0.9f};
constexpr Color kWarning{1.0f, 0.8f, 0.15f};
constexpr Color kRedButton{0.95f, 0.22f, 0.2f};

Color Pick(const Color& given, const Color& own) {
  return given.a > 0 ? given : own;
}

// A fan set in the floor, blowing up: a round housing `size.x` across with a grille on top and
// a yellow warning ring. The blades are their own model, so they can spin inside it.
std::shared_ptr<Mesh> FloorFan(const ModelParams& p) {
  float d = p.size == Vec3(1) ? 1.8f : p.size.x;
  float r = d * 0.5f;
  MeshBuilder b("fan.floor");
  b.Part(Pick(p.color, kHousing));
  constexpr int kSides = 16;
  for (int i = 0; i < kSides; ++i) {
    float a = 2 * math::kPi * float(i) / kSides;
    b.At(Vec3(std::sin(a) * r, 0, std::cos(a) * r), math::Euler(0, a * math::kRad2Deg, 0));
    b.Box({0, 0.12f, 0}, {r * 0.42f, 0.24f, 0.12f}, 0.02f);
  }
  b.At(Mat4(1));
  b.Box({0, 0.02f, 0}, {d * 0.95f, 0.04f, d * 0.95f});
  b.Part(Pick(p.accent, kWarning));
  for (int i = 0; i < kSides; ++i) {
    float a = 2 * math::kPi * float(i) / kSides;
    b.At(Vec3(std::sin(a) * (r + 0.1f), 0, std::cos(a) * (r + 0.1f)),
         math::Euler(0, a * math::kRad2Deg, 0));
    b.Box({0, 0.01f, 0}, {r * 0.42f, 0.02f, 0.12f});
  }
  b.Part(kGrille);
  b.At(Mat4(1));
  for (int i = -4; i <= 4; ++i)
    b.Box({float(i) * r * 0.22f, 0.25f, 0}, {0.025f, 0.025f, d * 0.92f});
  b.Box({0, 0.25f, 0}, {d * 0.92f, 0.025f, 0.025f});
  return b.Finish();
}

// A big push button on a wall plate, facing +Z, centred on the origin.
std::shared_ptr<Mesh> VentButton(const ModelParams& p) {
  float s = p.size == Vec3(1) ? 0.6f : p.size.x;
  MeshBuilder b("button.vent");
  b.Part(Pick(p.accent, kWarning));
  b.Box({0, 0, 0.03f}, {s, s, 0.06f}, 0.02f);
  b.Part(kHousing);
  b.Box({0, 0, 0.07f}, {s * 0.8f, s * 0.8f, 0.03f}, 0.01f);
  b.Part(Pick(p.color, kRedButton));
  b.At(Vec3(0, 0, 0.08f), math::Euler(90, 0, 0)).Cylinder(s * 0.3f, s * 0.26f, 0.1f, 14);
  return b.Finish();
}
}  // namespace

void AddModels() {
  if (models::Has("fan.floor")) return;
  models::Add("fan.floor", FloorFan);
  models::Add("button.vent", VentButton);
}

}  // namespace fw::game::hazards
