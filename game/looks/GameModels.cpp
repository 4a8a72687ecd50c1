// The game's procedural looks: its people, hats, fists, props and room pieces in a bright
// palette, added to the engine's model library by name ("humanoid.head", "fan.blades",
// "room.wall"). Proportions are chunky and toy-like: big heads, bevelled edges, a warm palette
// under a cool sky. Every model is built in its own unit frame (Y up, +Z forward), with its
// origin where the data places it (a hat at its base, a door at its bottom middle).
#include "game/looks/GameModels.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace fw::game {
namespace {

// ---- Palette ----
constexpr Color kSkin{1.0f, 0.80f, 0.64f};
constexpr Color kShirt{0.93f, 0.33f, 0.30f};
constexpr Color kPants{0.24f, 0.33f, 0.58f};
constexpr Color kShoes{0.22f, 0.19f, 0.22f};
constexpr Color kHair{0.36f, 0.22f, 0.14f};
constexpr Color kWhite{0.97f, 0.97f, 0.95f};
constexpr Color kInk{0.12f, 0.11f, 0.14f};
constexpr Color kMetal{0.72f, 0.76f, 0.80f};
constexpr Color kWood{0.80f, 0.55f, 0.34f};
constexpr Color kRed{0.92f, 0.22f, 0.20f};
constexpr Color kYellow{1.0f, 0.80f, 0.16f};
constexpr Color kSkyBlue{0.52f, 0.80f, 0.96f};
// The fourth value is alpha. At 0.32 most of what lies behind the pane still shows through.
constexpr Color kGlass{0.70f, 0.90f, 1.0f, 0.32f};
constexpr Color kShade{0.80f, 0.80f, 0.80f};  // a vertex tint that darkens a detail
// The counterpart of kShade: factors above 1 lift a detail above its part's own colour.
constexpr Color kLight{1.12f, 1.12f, 1.12f};

// Humanoid details past the shared slots keep their own colour.
constexpr int kBuckleSlot = kHumanSlotCount, kMouthSlot = kHumanSlotCount + 1,
              kSoleSlot = kHumanSlotCount + 2;

// Alpha doubles as the "was a colour given" mark: an alpha of 0 or less selects the fallback, and
// anything above it, even 0.01, keeps the caller's colour with that alpha. A fully transparent
// colour therefore can't be requested.
Color Pick(const Color& asked, const Color& fallback) {
  return asked.a > 0 ? asked : fallback;
}
// Angles are in degrees, as the callers' 45, 90 and 180 show. Code that works in radians has to
// convert first, as the fan's ring does.
Quat Rot(float x, float y, float z) {
  return math::Euler(Vec3{x, y, z});
}
// The defaults are the identity rotation (w comes first) and a scale of 1, so Pose({0, 0.46f, 0})
// is a plain shift upwards.
Mat4 Pose(const Vec3& p, const Quat& r = Quat(1, 0, 0, 0), const Vec3& s = Vec3(1)) {
  return math::Compose(p, r, s);
}

// A tiny deterministic generator, so a shard variant always has the same outline.
struct Lcg {
  // The whole state. It is unsigned, so the multiplication in Next wraps modulo 2^32 by
  // definition, and the same seed repeats the same sequence.
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Drops the low 8 bits, which vary least in a generator of this kind. The remaining 24 bits
    // fit a float exactly, so the result runs from 0 up to, but not including, 1.
    return float(s >> 8) / float(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// ---- Humanoid parts (bone-local; limbs hang along -Y) ----

std::shared_ptr<Mesh> Pelvis(const ModelParams& p) {
  MeshBuilder b("humanoid.pelvis");
  // Pelvis and both leg parts read the trousers from `accent`, while the spine and upper arms read
  // the shirt from `color`. A person's parts match only when they are built with the same
  // parameters.
  b.Part(Pick(p.accent, kPants), int(HumanSlot::Pants));
  b.Box({0, 0, 0}, {0.44f, 0.26f, 0.28f}, 0.06f);
  // The belt is 0.02 wider and deeper than the hips, so it stands out 0.01 on each side instead of
  // sharing their surface.
  b.Box({0, 0.11f, 0}, {0.46f, 0.06f, 0.30f}, 0.02f, kShade);  // belt
  // A slot past the shared ones, so that recolouring the trousers leaves the buckle yellow.
  b.Part(kYellow, kBuckleSlot);
  b.Box({0, 0.11f, 0.15f}, {0.08f, 0.05f, 0.02f}, 0.01f);  // buckle
  return b.Finish();
}

std::shared_ptr<Mesh> Spine(const ModelParams& p) {
  MeshBuilder b("humanoid.spine");
  b.Part(Pick(p.color, kShirt), int(HumanSlot::Shirt));
  b.Box({0, 0.2f, 0}, {0.44f, 0.42f, 0.28f}, 0.08f);
  b.Box({0, 0.41f, 0}, {0.58f, 0.16f, 0.30f}, 0.07f);
  b.Box({0, 0.3f, 0.14f}, {0.2f, 0.16f, 0.02f}, 0.01f, kLight);  // a pale chest patch
  b.Part(kSkin, int(HumanSlot::Skin));
  // The neck runs from y = 0.46 to 0.58. Its foot is sunk 0.03 into the shoulders, whose top is at
  // 0.49, so no gap shows under it.
  b.At(Pose({0, 0.46f, 0})).Cylinder(0.075f, 0.07f, 0.12f, 8);
  return b.Finish();
}

std::shared_ptr<Mesh> Head(const ModelParams& p) {
  MeshBuilder b("humanoid.head");
  b.Part(kSkin, int(HumanSlot::Skin));
  b.Box({0, 0.2f, 0}, {0.38f, 0.38f, 0.36f}, 0.09f);
  b.Box({0, 0.16f, 0.19f}, {0.07f, 0.08f, 0.06f}, 0.02f, kShade);     // nose
  b.Box({-0.195f, 0.19f, 0}, {0.05f, 0.09f, 0.07f}, 0.015f, kShade);  // ears
  b.Box({0.195f, 0.19f, 0}, {0.05f, 0.09f, 0.07f}, 0.015f, kShade);
  b.Part(Pick(p.accent, kHair), int(HumanSlot::Hair));
  // Slightly larger than the skull on every side. Its front ends at z = 0.185, only 0.005 ahead of
  // the face at 0.18, which makes a thin fringe without covering the eyes.
  b.Box({0, 0.365f, -0.01f}, {0.41f, 0.11f, 0.39f}, 0.045f);
  b.Box({0, 0.25f, -0.165f}, {0.41f, 0.26f, 0.08f}, 0.03f);
  b.Part(kInk, kMouthSlot);
  b.Box({0, 0.07f, 0.18f}, {0.1f, 0.025f, 0.02f}, 0.008f);  // a stubborn mouth
  return b.Finish();
}

std::shared_ptr<Mesh> UpperArm(const ModelParams& p) {
  MeshBuilder b("humanoid.upperArm");
  b.Part(Pick(p.color, kShirt), int(HumanSlot::Shirt));
  // Spans y = 0.03 to -0.29. The bit above the origin reaches past the shoulder joint, so the arm
  // stays joined to the body as it swings. The other limbs start a little above their joint in the
  // same way.
  b.Box({0, -0.13f, 0}, {0.16f, 0.32f, 0.16f}, 0.05f);
  return b.Finish();
}

std::shared_ptr<Mesh> LowerArm(const ModelParams&) {
  MeshBuilder b("humanoid.lowerArm");
  b.Part(kSkin, int(HumanSlot::Skin));
  b.Box({0, -0.11f, 0}, {0.12f, 0.24f, 0.12f}, 0.035f);
  // The fist starts at y = -0.21 while the forearm ends at -0.23, and the overlap hides the seam.
  b.Box({0, -0.28f, 0.01f}, {0.16f, 0.14f, 0.16f}, 0.05f);  // fist
  return b.Finish();
}

std::shared_ptr<Mesh> UpperLeg(const ModelParams& p) {
  MeshBuilder b("humanoid.upperLeg");
  b.Part(Pick(p.accent, kPants), int(HumanSlot::Pants));
  b.Box({0, -0.2f, 0}, {0.19f, 0.44f, 0.21f}, 0.05f);
  return b.Finish();
}

std::shared_ptr<Mesh> LowerLeg(const ModelParams& p) {
  MeshBuilder b("humanoid.lowerLeg");
  b.Part(Pick(p.accent, kPants), int(HumanSlot::Pants));
  b.Box({0, -0.16f, 0}, {0.17f, 0.34f, 0.19f}, 0.045f);
  b.Part(kShoes, int(HumanSlot::Shoes));
  // Shifted 0.05 forward, so the toes reach z = 0.205 and the heel only -0.105.
  b.Box({0, -0.36f, 0.05f}, {0.19f, 0.13f, 0.31f}, 0.05f);
  b.Part(kWhite, kSoleSlot);
  // The lowest point of the leg is the underside of this sole, at y = -0.435. Changing it moves
  // where the feet meet the ground.
  b.Box({0, -0.42f, 0.05f}, {0.2f, 0.03f, 0.32f}, 0.01f);
  return b.Finish();
}

// ---- Faces ----

std::shared_ptr<Mesh> Eyes(const ModelParams& p) {
  // In head space: the face is at z = 0.18.
  MeshBuilder b("eyes");
  b.Part(kWhite);
  for (float s : {-1.0f, 1.0f})
    b.Sphere({s * 0.085f, 0.225f, 0.175f}, {0.062f, 0.072f, 0.03f}, 8, 4);
  b.Part(Pick(p.color, kInk));
  for (float s : {-1.0f, 1.0f}) {
    // The transform has to be reset here: the previous pass left the brow's pose set, and the
    // second pupil would otherwise be placed in the first brow's tilted frame. The pupil's front
    // at z = 0.214 lies just ahead of the white's at 0.205.
    b.At(Mat4(1)).Sphere({s * 0.08f, 0.215f, 0.2f}, {0.032f, 0.038f, 0.014f}, 6, 3);
    // The tilt changes sign with the side, so on both eyes the outer end of the brow rises and the
    // inner end drops.
    b.At(Pose({s * 0.09f, 0.315f, 0.19f}, Rot(0, 0, s * 12.0f)));
    b.Box({0, 0, 0}, {0.11f, 0.026f, 0.02f}, 0.008f);  // brows, a little cross
  }
  return b.Finish();
}

std::shared_ptr<Mesh> CrossedEyes(const ModelParams& p) {
  MeshBuilder b("eyes.crossed");
  // Each eye is one X made of two bars at +45 and -45 degrees, with no whites behind it.
  b.Part(Pick(p.color, kInk));
  for (float s : {-1.0f, 1.0f})
    for (float a : {45.0f, -45.0f})
      b.At(Pose({s * 0.085f, 0.22f, 0.19f}, Rot(0, 0, a)))
          .Box({0, 0, 0}, {0.13f, 0.032f, 0.02f}, 0.008f);
  return b.Finish();
}

// ---- Hats (origin at the hat's base, to sit on the top of the head at head y = 0.38) ----

std::shared_ptr<Mesh> HatCap(const ModelParams& p) {
  MeshBuilder b("hat.cap");
  b.Part(Pick(p.color, kRed));
  b.Cylinder(0.215f, 0.19f, 0.08f, 10);
  // The dome starts where the band ends, at y = 0.08, with the same 0.19 radius, so the two meet
  // without a step. Its top at 0.17 is where the button sits.
  b.Sphere({0, 0.08f, 0}, {0.19f, 0.09f, 0.19f}, 10, 4);
  b.Box({0, 0.012f, 0.25f}, {0.3f, 0.024f, 0.2f}, 0.01f);
  b.Part(Pick(p.accent, kWhite));
  b.Sphere({0, 0.17f, 0}, {0.03f, 0.02f, 0.03f}, 6, 3);
  return b.Finish();
}

std::shared_ptr<Mesh> HatTop(const ModelParams& p) {
  MeshBuilder b("hat.top");
  b.Part(Pick(p.color, kInk));
  b.Cylinder(0.3f, 0.3f, 0.03f, 12);
  b.At(Pose({0, 0.03f, 0})).Cylinder(0.18f, 0.19f, 0.3f, 12);
  b.Part(Pick(p.accent, kRed));
  // The crown widens from 0.18 to 0.19, and is about 0.180 to 0.183 wide along this band. The
  // ribbon's 0.187 to 0.188 keeps it just outside; a smaller radius would sink it into the hat.
  b.At(Pose({0, 0.04f, 0})).Cylinder(0.187f, 0.188f, 0.07f, 12);
  return b.Finish();
}

std::shared_ptr<Mesh> HatParty(const ModelParams& p) {
  MeshBuilder b("hat.party");
  b.Part(Pick(p.color, Color{0.36f, 0.78f, 0.45f}));
  // A top radius of 0 turns the cylinder into a cone. The pompom at 0.37 covers its tip at 0.36.
  b.Cylinder(0.14f, 0.0f, 0.36f, 9);
  b.Part(Pick(p.accent, kYellow));
  b.Sphere({0, 0.37f, 0}, {0.05f, 0.05f, 0.05f}, 6, 4);
  b.At(Pose({0, 0.0f, 0})).Cylinder(0.145f, 0.13f, 0.04f, 9);
  return b.Finish();
}

std::shared_ptr<Mesh> HatHelmet(const ModelParams& p) {
  MeshBuilder b("hat.helmet");
  b.Part(Pick(p.color, kYellow));
  b.Sphere({0, 0, 0}, {0.22f, 0.2f, 0.22f}, 10, 6);
  b.Cylinder(0.28f, 0.27f, 0.025f, 12);
  b.Box({0, 0.14f, 0}, {0.05f, 0.08f, 0.42f}, 0.02f, kShade);
  return b.Finish();
}

std::shared_ptr<Mesh> HatCrown(const ModelParams& p) {
  MeshBuilder b("hat.crown");
  Color gold = Pick(p.color, Color{1.0f, 0.78f, 0.2f});
  b.Part(gold);
  b.Cylinder(0.2f, 0.21f, 0.09f, 10);
  for (int i = 0; i < 5; ++i) {
    float a = 2 * math::kPi * float(i) / 5;
    // Five four-sided spikes, 72 degrees apart. Sine goes to x and cosine to z, so spike 0 stands
    // at the front, directly above the jewel.
    b.At(Pose({std::sin(a) * 0.17f, 0.09f, std::cos(a) * 0.17f})).Cylinder(0.05f, 0, 0.12f, 4);
  }
  b.Part(Pick(p.accent, kRed));
  // Back to the identity first, or the jewel would be placed relative to the last spike.
  b.At(Mat4(1)).Sphere({0, 0.05f, 0.205f}, {0.03f, 0.03f, 0.015f}, 6, 3);
  return b.Finish();
}

// ---- First person ----

std::shared_ptr<Mesh> Fist(const ModelParams& p, bool left, const char* name) {
  // The fist at the origin; the forearm runs back towards the camera (-Z) and a little down.
  MeshBuilder b(name);
  // Multiplies both the thumb's offset and its turn, so the right hand is a true mirror of the
  // left. For the left one the thumb is at x = +0.085, and its front end leans in towards the
  // fist.
  float side = left ? 1.0f : -1.0f;  // the thumb sits on the inner side
  // A touch warmer than the enemies' skin: the fists are seen against pale floors.
  b.Part(Pick(p.accent, Color{0.97f, 0.72f, 0.54f}), 0);
  b.Box({0, 0, 0}, {0.17f, 0.15f, 0.17f}, 0.05f);
  // Knuckles at x = -0.06, -0.02, 0.02 and 0.06. Each is 0.036 wide on a step of 0.04, and the
  // 0.004 gaps make them read as separate fingers.
  for (int k = 0; k < 4; ++k)
    b.Box({-0.06f + 0.04f * float(k), 0.045f, 0.085f}, {0.036f, 0.04f, 0.03f}, 0.012f, kShade);
  b.At(Pose({side * 0.085f, -0.02f, 0.04f}, Rot(0, side * -20.0f, 0)));
  b.Box({0, 0, 0}, {0.05f, 0.06f, 0.12f}, 0.02f);  // thumb
  // At replaces the transform and does not add to it, so this pose is measured from the fist's
  // origin and not from the thumb.
  b.At(Pose({0, -0.02f, -0.15f}));
  b.Box({0, 0, 0}, {0.12f, 0.12f, 0.2f}, 0.04f);
  // Here `color` is the sleeve and `accent` the skin, each in a numbered slot of its own.
  b.Part(Pick(p.color, Color{0.25f, 0.55f, 0.95f}), 1);
  b.At(Pose({0, -0.02f, -0.4f}));
  b.Box({0, 0, 0}, {0.18f, 0.18f, 0.32f}, 0.05f);
  b.Part(kWhite, 2);
  // Covers z = -0.235 to -0.275, across the joint where the wrist enters the sleeve at -0.24. It
  // is 0.01 thicker than the sleeve, so it wraps around the outside.
  b.At(Pose({0, -0.02f, -0.255f}));
  b.Box({0, 0, 0}, {0.19f, 0.19f, 0.04f}, 0.015f);  // cuff stripe
  return b.Finish();
}

std::shared_ptr<Mesh> KickLeg(const ModelParams& p) {
  // From the hip at the origin along +Z; the sole faces forward.
  MeshBuilder b("leg.kick");
  b.Part(Pick(p.color, kPants));
  // The thigh ends at z = 0.51 and the shin begins at 0.49, so the stretched leg has no gap at the
  // knee. With the sole it reaches 1.055 from the hip.
  b.Box({0, 0, 0.25f}, {0.22f, 0.22f, 0.52f}, 0.06f);
  b.Box({0, 0, 0.7f}, {0.18f, 0.18f, 0.42f}, 0.05f);
  b.Part(Pick(p.accent, kShoes));
  // Raised by 0.06, so the foot sticks up further than it hangs down, with the toes pointing up.
  b.Box({0, 0.06f, 0.96f}, {0.21f, 0.34f, 0.15f}, 0.05f);
  b.Part(kWhite);
  b.Box({0, 0.06f, 1.04f}, {0.22f, 0.35f, 0.03f}, 0.01f);
  return b.Finish();
}

std::shared_ptr<Mesh> GlowOrb(const ModelParams& p) {
  // A unit ball for glows (the super punch's charge): drawn unlit and see-through by its
  // renderer's material, sized by its object's scale.
  MeshBuilder b("glow.orb");
  b.Part(Pick(p.color, Color{1, 0.7f, 0.25f}));
  b.Sphere({0, 0, 0}, {1, 1, 1}, 14, 8);
  return b.Finish();
}

// ---- Props ----

std::shared_ptr<Mesh> FanBody(const ModelParams& p) {
  // A standing fan; the blades are their own model so they can spin. The hub sits at
  // (0, 1.15, 0) times the size, facing +Z.
  MeshBuilder b("fan");
  // In this model `size` is a factor, not a set of dimensions. Multiplied on the left of each
  // pose, it scales positions and shapes together about the foot of the stand.
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.Part(Pick(p.color, kSkyBlue));
  b.At(s).Cylinder(0.34f, 0.3f, 0.07f, 12);
  b.At(s * Pose({0, 0.07f, 0})).Cylinder(0.045f, 0.04f, 1.0f, 8);
  b.At(s).Sphere({0, 1.15f, -0.14f}, {0.13f, 0.13f, 0.17f}, 8, 5);
  b.Part(Pick(p.accent, kWhite));
  constexpr int kBars = 20;
  for (int i = 0; i < kBars; ++i) {
    float a = 2 * math::kPi * float(i) / kBars;
    // Places bar i around the ring, starting at the top, and turns it along the rim. Bar 5 is at
    // 90 degrees, so it sits at x = 0.45 and stands upright. Bars are 0.15 long at a spacing of
    // about 0.14, so they overlap into a closed ring.
    b.At(s * Pose({std::sin(a) * 0.45f, 1.15f + std::cos(a) * 0.45f, 0.04f},
                  Rot(0, 0, -a * math::kRad2Deg)));
    b.Box({0, 0, 0}, {0.15f, 0.04f, 0.06f}, 0.012f);
  }
  // Each rod is 0.9 long, the full diameter of the ring, so four of them at 45 degree steps look
  // like eight spokes.
  for (int i = 0; i < 4; ++i)
    b.At(s * Pose({0, 1.15f, 0.07f}, Rot(0, 0, 45.0f * float(i))))
        .Box({0, 0, 0}, {0.9f, 0.015f, 0.015f});
  b.At(s).Sphere({0, 1.15f, 0.075f}, {0.05f, 0.05f, 0.02f}, 8, 3);
  return b.Finish();
}

std::shared_ptr<Mesh> FanBlades(const ModelParams& p) {
  MeshBuilder b("fan.blades");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.Part(Pick(p.color, Color{1.0f, 0.55f, 0.3f}));
  // The variant is the number of blades, but anything below 3, negatives included, gives 3. That
  // also keeps the division by n below valid.
  int n = p.variant > 2 ? p.variant : 3;
  for (int i = 0; i < n; ++i) {
    float a = 360.0f * float(i) / float(n);
    // Read from right to left: pitch the blade 22 degrees about its length, move it 0.2 out from
    // the hub, turn it to its place, then scale. The hub stays at the origin, so turning the model
    // about Z spins it in place.
    b.At(s * Pose({0, 0, 0}, Rot(0, 0, a)) * Pose({0, 0.2f, 0}, Rot(0, 22, 0)));
    b.Box({0, 0, 0}, {0.17f, 0.33f, 0.02f}, 0.008f);
  }
  b.Part(Pick(p.accent, kWhite));
  // The quarter turn about X lays the cylinder along Z. Its radius of about 0.07 hides the blade
  // roots, which begin 0.035 from the centre.
  b.At(s * Pose({0, 0, -0.05f}, Rot(90, 0, 0))).Cylinder(0.07f, 0.06f, 0.08f, 8);
  return b.Finish();
}

std::shared_ptr<Mesh> Door(const ModelParams& p) {
  // A door leaf, bottom middle at the origin, default 1 x 2.1 x 0.08.
  Vec3 sz = p.size == Vec3(1) ? Vec3(1, 2.1f, 0.08f) : p.size;
  // The size test above treats exactly 1 x 1 x 1 as "not given", so that size yields the default
  // leaf. Any other value is taken as real dimensions. The other models with the same test follow
  // this rule too.
  MeshBuilder b("door");
  b.Part(Pick(p.color, kWood));
  b.Box({0, sz.y * 0.5f, 0}, sz, 0.02f);
  // Two panels on each face. On the default 2.1 high leaf they are centred at y = 0.588 and 1.512
  // and are 0.714 tall. Each is centred on the surface, so half its thickness, 0.01, stands out.
  for (float y : {0.28f, 0.72f})
    for (float side : {-1.0f, 1.0f})
      b.Box({0, sz.y * y, side * sz.z * 0.5f}, {sz.x * 0.7f, sz.y * 0.34f, 0.02f}, 0.01f, kShade);
  b.Part(Pick(p.accent, Color{0.95f, 0.82f, 0.35f}));
  for (float side : {-1.0f, 1.0f}) {
    // Turning by +90 or -90 degrees points the knob out of the front or the back face, with the
    // wide end outermost.
    b.At(Pose({sz.x * 0.38f, sz.y * 0.48f, side * sz.z * 0.5f}, Rot(side * 90, 0, 0)));
    b.Cylinder(0.03f, 0.045f, 0.07f, 8);
  }
  return b.Finish();
}

std::shared_ptr<Mesh> DoorFrame(const ModelParams& p) {
  // A frame around an opening of `size` (width, height, wall depth), bottom middle at origin.
  Vec3 sz = p.size == Vec3(1) ? Vec3(1.1f, 2.2f, 0.3f) : p.size;
  MeshBuilder b("door.frame");
  b.Part(Pick(p.color, kWhite));
  float t = 0.12f;
  // The posts stand outside the opening, which keeps its full width: at 1.1 wide the post is
  // centred at -0.61 and its inner edge is at -0.55. The extra 0.04 of depth lets the frame stand
  // 0.02 proud of each wall face.
  b.Box({-(sz.x + t) * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z + 0.04f}, 0.02f);
  b.Box({(sz.x + t) * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z + 0.04f}, 0.02f);
  b.Box({0, sz.y + t * 0.5f, 0}, {sz.x + 2 * t, t, sz.z + 0.04f}, 0.02f);
  return b.Finish();
}

std::shared_ptr<Mesh> Extinguisher(const ModelParams& p) {
  MeshBuilder b("extinguisher");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.Part(Pick(p.color, kRed));
  b.At(s).Cylinder(0.11f, 0.11f, 0.5f, 12);
  b.At(s).Sphere({0, 0.5f, 0}, {0.11f, 0.07f, 0.11f}, 12, 4);
  b.Part(Pick(p.accent, kWhite));
  // A radius of 0.113 against the body's 0.11 keeps the label just outside the red paint.
  b.At(s * Pose({0, 0.2f, 0})).Cylinder(0.113f, 0.113f, 0.13f, 12, Color::White(), false);
  b.Part(kInk);
  b.At(s * Pose({0, 0.55f, 0})).Cylinder(0.035f, 0.03f, 0.08f, 8);
  b.At(s).Box({0, 0.64f, -0.03f}, {0.04f, 0.03f, 0.2f}, 0.01f);  // lever
  b.At(s * Pose({0, 0.6f, 0.04f}, Rot(60, 0, 0)))
      .Box({0, 0, 0.06f}, {0.035f, 0.035f, 0.12f}, 0.01f);
  // The hose box is centred half its length below the pose's origin, so it hangs from its upper
  // end and tilting it leaves that end in place.
  b.At(s * Pose({0, 0.52f, 0.13f}, Rot(10, 0, 0)))
      .Box({0, -0.13f, 0}, {0.035f, 0.26f, 0.035f}, 0.01f);
  // Upside down after the half turn: the narrow end is at y = 0.25 and the wide mouth at 0.17.
  b.At(s * Pose({0, 0.25f, 0.15f}, Rot(180, 0, 0))).Cylinder(0.02f, 0.045f, 0.08f, 8);
  return b.Finish();
}

std::shared_ptr<Mesh> ElectricPanel(const ModelParams& p) {
  // A wall cabinet centred on the origin, its back against the wall at z = 0, facing +Z.
  Vec3 sz = p.size == Vec3(1) ? Vec3(0.7f, 0.9f, 0.22f) : p.size;
  MeshBuilder b("panel.electric");
  b.Part(Pick(p.color, Color{0.55f, 0.62f, 0.68f}));
  b.Box({0, 0, sz.z * 0.5f}, sz, 0.03f);
  b.Box({0, 0, sz.z}, {sz.x * 0.88f, sz.y * 0.9f, 0.02f}, 0.008f, kLight);
  b.Box({sz.x * 0.36f, 0, sz.z + 0.02f}, {0.03f, 0.14f, 0.03f}, 0.01f, kShade);  // latch
  b.Part(Pick(p.accent, kYellow));
  // The front plate ends 0.01 ahead of the cabinet, so the flat warning triangle goes 0.012 ahead
  // to stay visible.
  float h = sz.y * 0.34f, z = sz.z + 0.012f;
  Vec3 c(0, sz.y * 0.1f, z);
  b.Polygon({c + Vec3(-h * 0.58f, -h * 0.45f, 0), c + Vec3(h * 0.58f, -h * 0.45f, 0),
             c + Vec3(0, h * 0.55f, 0)},
            {0, 0, 1});
  b.Part(kInk);
  float k = h * 0.5f;
  // One more small step forward puts the bolt in front of the triangle; at equal depth the two
  // would flicker.
  z += 0.004f;
  Vec3 d(0, sz.y * 0.1f, z);
  b.Polygon({d + Vec3(0.05f * k, 0.6f * k, 0), d + Vec3(-0.28f * k, -0.05f * k, 0),
             d + Vec3(0.02f * k, -0.05f * k, 0)},
            {0, 0, 1});
  // The second half of the bolt is the first one turned by 180 degrees about d: every offset has
  // both signs flipped. Change the two together.
  b.Polygon({d + Vec3(-0.02f * k, 0.05f * k, 0), d + Vec3(0.28f * k, 0.05f * k, 0),
             d + Vec3(-0.05f * k, -0.6f * k, 0)},
            {0, 0, 1});
  // Uses the same material flags as the glowing ceiling panels.
  b.Part(Material{Color{0.4f, 1.0f, 0.5f}, false, true, 0});
  b.Sphere({-sz.x * 0.3f, -sz.y * 0.35f, sz.z + 0.01f}, {0.025f, 0.025f, 0.015f}, 6, 3);
  b.Part(Material{Color{1.0f, 0.3f, 0.25f}, false, true, 0});
  b.Sphere({-sz.x * 0.2f, -sz.y * 0.35f, sz.z + 0.01f}, {0.025f, 0.025f, 0.015f}, 6, 3);
  return b.Finish();
}

std::shared_ptr<Mesh> GlassPane(const ModelParams& p) {
  // Bottom middle at the origin, default 1.6 x 2 x 0.06; the glass is its own part (slot 1).
  Vec3 sz = p.size == Vec3(1) ? Vec3(1.6f, 2.0f, 0.06f) : p.size;
  MeshBuilder b("glass.pane");
  b.Part(Pick(p.accent, kWhite));
  float t = 0.07f;
  // These bars lie inside `size`, unlike the door frame's, so the whole pane including its frame
  // is exactly sz.x wide.
  b.Box({-(sz.x - t) * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z * 1.6f}, 0.015f);
  b.Box({(sz.x - t) * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z * 1.6f}, 0.015f);
  b.Box({0, t * 0.5f, 0}, {sz.x, t, sz.z * 1.6f}, 0.015f);
  b.Box({0, sz.y - t * 0.5f, 0}, {sz.x, t, sz.z * 1.6f}, 0.015f);
  b.Part(Material{Pick(p.color, kGlass), true, false, 0.15f});
  // Fills the space between the bars, 1.46 x 1.86 at the default size, and is thinner than the
  // frame, so it sits recessed from both sides.
  b.Box({0, sz.y * 0.5f, 0}, {sz.x - 2 * t, sz.y - 2 * t, sz.z * 0.5f});
  return b.Finish();
}

std::shared_ptr<Mesh> GlassShard(const ModelParams& p) {
  // A thin sliver of glass about `size` across; the variant picks its outline.
  MeshBuilder b("glass.shard");
  // The large odd multiplier spreads neighbouring variants far apart as seeds. The wrap-around is
  // intended and harmless for unsigned values.
  Lcg r{uint32_t(p.variant) * 2654435761u + 12345u};
  b.Part(Material{Pick(p.color, Color{0.75f, 0.92f, 1.0f, 0.55f}), true, false, 0.25f});
  // Next is below 2 after scaling, so the shard has 3 or 4 corners.
  int n = 3 + int(r.Next() * 2.0f);
  std::vector<Vec3> front, back;
  for (int i = 0; i < n; ++i) {
    // Each corner moves by at most 0.3 of a step, so two neighbours stay at least 0.4 of a step
    // apart and keep their order around the outline. The draws come in a fixed order; an extra one
    // here would reshape every variant.
    float a = 2 * math::kPi * (float(i) + r.Range(-0.3f, 0.3f)) / float(n);
    float rad = r.Range(0.25f, 0.5f);
    Vec3 q(std::cos(a) * rad * p.size.x, std::sin(a) * rad * p.size.y, 0);
    front.push_back(q + Vec3(0, 0, 0.01f * p.size.z));
    back.push_back(q - Vec3(0, 0, 0.01f * p.size.z));
  }
  b.Polygon(front, {0, 0, 1}).Polygon(back, {0, 0, -1});
  for (int i = 0; i < n; ++i) {
    // Wraps round, so the last edge joins the final corner to the first and the rim is closed.
    int j = (i + 1) % n;
    b.Quad(front[i], front[j], back[j], back[i], Vec3(0));
  }
  return b.Finish();
}

std::shared_ptr<Mesh> Picture(const ModelParams& p) {
  // A framed picture hanging on a wall: back at z = 0, facing +Z, centred on the origin.
  Vec3 sz = p.size == Vec3(1) ? Vec3(0.9f, 0.7f, 0.05f) : p.size;
  MeshBuilder b("wall.picture");
  b.Part(Pick(p.accent, kWood));
  b.Box({0, 0, sz.z * 0.5f}, sz, 0.015f);
  // w and h are half sizes: the canvas takes 84% of the width and 80% of the height, and the rest
  // shows as frame.
  float w = sz.x * 0.42f, h = sz.y * 0.4f, z = sz.z + 0.002f;
  const Color skies[] = {{0.55f, 0.82f, 1.0f}, {1.0f, 0.75f, 0.55f}, {0.75f, 0.65f, 0.95f}};
  // The absolute value keeps the index valid for negative variants: -4 picks sky 1.
  b.Part(Pick(p.color, skies[std::abs(p.variant) % 3]));
  b.Polygon({{-w, -h, z}, {w, -h, z}, {w, h, z}, {-w, h, z}}, {0, 0, 1});
  b.Part(Color{1.0f, 0.85f, 0.3f});
  std::vector<Vec3> sun;
  for (int i = 0; i < 10; ++i) {
    float a = 2 * math::kPi * float(i) / 10;
    // Both axes use h for the radius, so the sun stays round whatever the picture's proportions.
    sun.push_back(
        {w * 0.45f + std::cos(a) * h * 0.28f, h * 0.4f + std::sin(a) * h * 0.28f, z + 0.002f});
  }
  b.Polygon(sun, {0, 0, 1});
  b.Part(Color{0.35f, 0.72f, 0.4f});
  // Sun, first hill and second hill lie 0.002, 0.003 and 0.004 ahead of the sky. These steps
  // decide which flat shape covers which.
  b.Polygon({{-w, -h, z + 0.003f}, {w * 0.1f, -h, z + 0.003f}, {-w * 0.4f, h * 0.3f, z + 0.003f}},
            {0, 0, 1});
  b.Polygon({{-w * 0.3f, -h, z + 0.004f},
             {w, -h, z + 0.004f},
             {w, -h * 0.3f, z + 0.004f},
             {w * 0.3f, h * 0.05f, z + 0.004f}},
            {0, 0, 1});
  return b.Finish();
}

std::shared_ptr<Mesh> Clock(const ModelParams& p) {
  MeshBuilder b("wall.clock");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.Part(Pick(p.accent, kRed));
  // The quarter turn makes the cylinder grow out from the wall, from z = 0 to 0.06, where the dial
  // begins.
  b.At(s * Pose({0, 0, 0}, Rot(90, 0, 0))).Cylinder(0.25f, 0.25f, 0.06f, 14);
  b.Part(Pick(p.color, kWhite));
  b.At(s * Pose({0, 0, 0.06f}, Rot(90, 0, 0))).Cylinder(0.21f, 0.21f, 0.012f, 14);
  b.Part(kInk);
  // The hand's box is centred half its length up, so it turns about the middle of the dial. The
  // longer hand lies 0.005 further out, so it passes in front.
  b.At(s * Pose({0, 0, 0.075f}, Rot(0, 0, -30))).Box({0, 0.07f, 0}, {0.025f, 0.14f, 0.01f});
  b.At(s * Pose({0, 0, 0.08f}, Rot(0, 0, 100))).Box({0, 0.09f, 0}, {0.018f, 0.18f, 0.01f});
  return b.Finish();
}

std::shared_ptr<Mesh> Shelf(const ModelParams& p) {
  MeshBuilder b("wall.shelf");
  Mat4 s = glm::scale(Mat4(1), p.size);
  // The transform stays set across Part calls, so this one covers the whole shelf.
  b.At(s);
  b.Part(Pick(p.accent, kWood));
  b.Box({0, 0, 0.15f}, {1.0f, 0.04f, 0.3f}, 0.01f);
  b.Box({-0.4f, -0.08f, 0.03f}, {0.04f, 0.16f, 0.06f}, 0.01f, kShade);
  b.Box({0.4f, -0.08f, 0.03f}, {0.04f, 0.16f, 0.06f}, 0.01f, kShade);
  const Color books[] = {kRed, kSkyBlue, kYellow, {0.4f, 0.78f, 0.45f}, {0.7f, 0.5f, 0.9f}};
  // All the books share this one part. Their own colours come in as vertex tints, so `color`
  // affects the whole row.
  b.Part(Pick(p.color, kWhite));
  float x = -0.42f;
  for (int i = 0; i < 7; ++i) {
    float w = 0.06f + 0.02f * float((i * 3) % 3), h = 0.18f + 0.04f * float((i * 7) % 3);
    // Here x is the book's left edge, and 0.02 is the top of the board, so books of every height
    // stand on it.
    b.Box({x + w * 0.5f, 0.02f + h * 0.5f, 0.16f}, {w, h, 0.2f}, 0.008f, books[i % 5]);
    x += w + 0.01f;
  }
  return b.Finish();
}

std::shared_ptr<Mesh> Tv(const ModelParams& p) {
  MeshBuilder b("wall.tv");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.At(s);
  b.Part(Pick(p.accent, Color{0.2f, 0.2f, 0.24f}));
  b.Box({0, 0, 0.04f}, {1.1f, 0.66f, 0.08f}, 0.02f);
  b.Part(Material{Pick(p.color, Color{0.35f, 0.75f, 1.0f}), false, false, 0.7f});
  // The screen lies between z = 0.08 and 0.082, just ahead of the casing's front, with a 0.05
  // border around it.
  b.Box({0, 0, 0.081f}, {1.0f, 0.56f, 0.002f});
  return b.Finish();
}

std::shared_ptr<Mesh> Piece(const ModelParams& p) {
  MeshBuilder b("debris.piece");
  Lcg r{uint32_t(p.variant) * 747796405u + 7u};
  b.Part(Pick(p.color, kWhite));
  // One draw a statement, last first: the order the desktop build always drew them in (one
  // call's arguments are evaluated in whichever order the compiler picks).
  float rz = r.Range(-20, 20), ry = r.Range(0, 90), rx = r.Range(-20, 20);
  b.At(Pose({0, 0, 0}, Rot(rx, ry, rz)));
  float sz = r.Range(0.6f, 1.0f), sy = r.Range(0.4f, 0.8f), sx = r.Range(0.6f, 1.0f);
  b.Box({0, 0, 0}, p.size * Vec3(sx, sy, sz) * 0.3f, 0.02f);
  return b.Finish();
}

std::shared_ptr<Mesh> Elevator(const ModelParams& p) {
  // A cabin open towards +Z: floor at y = 0, centred on x, back wall at z = -depth/2.
  Vec3 sz = p.size == Vec3(1) ? Vec3(2.2f, 2.7f, 2.2f) : p.size;
  MeshBuilder b("elevator");
  float t = 0.1f;
  b.Part(Pick(p.color, kMetal));
  b.Box({0, sz.y * 0.5f, -sz.z * 0.5f}, {sz.x, sz.y, t});
  b.Box({-sz.x * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z});
  b.Box({sz.x * 0.5f, sz.y * 0.5f, 0}, {t, sz.y, sz.z});
  b.Box({0, sz.y, 0}, {sz.x + t, t, sz.z});
  // The front posts run from 0.22 to 0.5 of the width on each side, which leaves a doorway 0.44 of
  // the width: 0.968 for the default 2.2.
  b.Box({-sz.x * 0.36f, sz.y * 0.5f, sz.z * 0.5f}, {sz.x * 0.28f, sz.y, t * 1.5f}, 0.02f);
  b.Box({sz.x * 0.36f, sz.y * 0.5f, sz.z * 0.5f}, {sz.x * 0.28f, sz.y, t * 1.5f}, 0.02f);
  // The header begins at 0.84 of the height, so the default doorway is 2.268 high, a little less
  // than the 2.3 of the default sliding leaf.
  b.Box({0, sz.y * 0.92f, sz.z * 0.5f}, {sz.x * 0.5f, sz.y * 0.16f, t * 1.5f}, 0.02f);
  b.Part(Color{0.45f, 0.45f, 0.5f});
  b.Box({0, 0.02f, 0}, {sz.x, 0.04f, sz.z});
  b.Part(Material{Color{1.0f, 0.97f, 0.88f}, false, true, 0});
  // Its top touches the underside of the roof slab, and the light hangs 0.02 below that.
  b.Box({0, sz.y - t * 0.5f - 0.01f, 0}, {sz.x * 0.5f, 0.02f, sz.z * 0.5f});  // ceiling light
  b.Part(Pick(p.accent, kInk));
  b.Box({0, sz.y * 0.92f, sz.z * 0.5f + t * 0.76f}, {0.42f, 0.26f, 0.02f}, 0.01f);  // floor display
  b.Part(Color{0.85f, 0.7f, 0.3f});
  b.Box({-sz.x * 0.4f, sz.y * 0.42f, -sz.z * 0.5f + t}, {sz.x * 0.12f, 0.05f, 0.08f},
        0.02f);  // rail
  b.Box({sz.x * 0.4f, sz.y * 0.42f, -sz.z * 0.5f + t}, {sz.x * 0.12f, 0.05f, 0.08f}, 0.02f);
  b.Box({0, sz.y * 0.42f, -sz.z * 0.5f + t}, {sz.x * 0.9f, 0.04f, 0.04f}, 0.015f);
  return b.Finish();
}

std::shared_ptr<Mesh> ElevatorLamp(const ModelParams& p) {
  // The floor indicator standing out above the doors, centred on the origin, so its number can
  // be lit on the front and on both ends and read from along the wall as well as from in front.
  Vec3 sz = p.size == Vec3(1) ? Vec3(0.5f, 0.3f, 0.3f) : p.size;
  MeshBuilder b("elevator.lamp");
  b.Part(Pick(p.color, kMetal));
  b.Box({0, 0, 0}, sz, 0.02f);
  b.Part(Pick(p.accent, kInk));
  b.Box({0, 0, sz.z * 0.5f}, {sz.x * 0.84f, sz.y * 0.8f, 0.01f});
  b.Box({-sz.x * 0.5f, 0, 0}, {0.01f, sz.y * 0.8f, sz.z * 0.8f});
  b.Box({sz.x * 0.5f, 0, 0}, {0.01f, sz.y * 0.8f, sz.z * 0.8f});
  b.Part(Material{Color{1.0f, 0.6f, 0.25f}, false, true, 0});
  b.Box({0, -sz.y * 0.5f - 0.01f, sz.z * 0.1f}, {sz.x * 0.7f, 0.02f, sz.z * 0.5f});  // glow under
  return b.Finish();
}

std::shared_ptr<Mesh> ElevatorDoor(const ModelParams& p) {
  // One sliding leaf, bottom middle at the origin.
  Vec3 sz = p.size == Vec3(1) ? Vec3(0.8f, 2.3f, 0.06f) : p.size;
  MeshBuilder b("elevator.door");
  b.Part(Pick(p.color, Color{0.8f, 0.84f, 0.88f}));
  b.Box({0, sz.y * 0.5f, 0}, sz, 0.012f);
  b.Part(Pick(p.accent, Color{0.6f, 0.64f, 0.7f}));
  // The strips are 1.15 times as deep as the leaf, so one box shows on both faces.
  for (float f : {-0.25f, 0.25f})
    b.Box({sz.x * f, sz.y * 0.5f, 0}, {0.02f, sz.y * 0.9f, sz.z * 1.15f}, 0.005f);
  return b.Finish();
}

// ---- Room pieces ----

std::shared_ptr<Mesh> Floor(const ModelParams& p) {
  // Top surface at y = 0, centred; size = width, thickness, depth. Checker tiles of 1 unit.
  Vec3 sz = p.size == Vec3(1) ? Vec3(6, 0.2f, 6) : p.size;
  MeshBuilder b("room.floor");
  Color a = Pick(p.color, Color{0.95f, 0.89f, 0.80f});
  Color c = Pick(p.accent, Color{0.86f, 0.76f, 0.68f});
  b.Part(a);
  // The slab's top is 0.004 below the tiles, which lie at y = 0. At the same height the two
  // surfaces would flicker.
  b.Box({0, -sz.y * 0.5f - 0.004f, 0}, {sz.x, sz.y, sz.z});
  // A point below the floor, given to each tile so that it faces away from it, upwards.
  Vec3 inside(0, -1, 0);
  // Rounds up, so tiles are never larger than about 1 unit: a width of 6.4 gives 7 tiles of 0.914.
  // The small tolerance stops 6.0005 from becoming 7.
  int nx = std::max(1, int(std::ceil(sz.x - 1e-3f))),
      nz = std::max(1, int(std::ceil(sz.z - 1e-3f)));
  // Caps the mesh at 200 x 200 tiles. Past that the tiles grow instead: a 300 wide floor gets
  // tiles of 1.5.
  nx = std::min(nx, 200);
  nz = std::min(nz, 200);
  // One pass for each colour, so all tiles of a colour go into one part and the material changes
  // only once.
  for (int pass = 0; pass < 2; ++pass) {
    b.Part(pass == 0 ? a : c);
    for (int i = 0; i < nx; ++i)
      for (int k = 0; k < nz; ++k) {
        if (((i + k) & 1) != pass) continue;
        // Both edges come from the index and not from a running sum, so neighbouring tiles compute
        // the same edge and no cracks open.
        float x0 = -sz.x * 0.5f + sz.x * float(i) / float(nx),
              x1 = -sz.x * 0.5f + sz.x * float(i + 1) / float(nx);
        float z0 = -sz.z * 0.5f + sz.z * float(k) / float(nz),
              z1 = -sz.z * 0.5f + sz.z * float(k + 1) / float(nz);
        b.Quad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, inside);
      }
  }
  return b.Finish();
}

std::shared_ptr<Mesh> Wall(const ModelParams& p) {
  // Bottom middle at the origin; size = width, height, thickness. Skirting, chair rail and a
  // cornice on both faces; variant 1 (a lintel over a doorway or a window) keeps only the
  // cornice, so its neighbours' rails are not broken by a band hanging in the air.
  Vec3 sz = p.size == Vec3(1) ? Vec3(6, 3, 0.2f) : p.size;
  MeshBuilder b("room.wall");
  b.Part(Pick(p.color, Color{0.60f, 0.80f, 0.93f}));
  b.Box({0, sz.y * 0.5f, 0}, sz);
  b.Part(Pick(p.accent, kWhite));
  // The skirting starts 3 cm under the floor and the cornice ends 3 cm inside the ceiling:
  // their bevels stay out of sight, where a bevel meeting the floor or the ceiling showed as a
  // sliver thinner than a pixel that glittered along the junction.
  if (p.variant != 1) {
    b.Box({0, 0.075f, 0}, {sz.x, 0.21f, sz.z + 0.05f}, 0.015f);
    b.Box({0, sz.y * 0.62f, 0}, {sz.x, 0.06f, sz.z + 0.03f}, 0.01f);  // chair rail
  }
  b.Box({0, sz.y - 0.035f, 0}, {sz.x, 0.13f, sz.z + 0.04f}, 0.015f);
  return b.Finish();
}

std::shared_ptr<Mesh> Column(const ModelParams& p) {
  Vec3 sz = p.size == Vec3(1) ? Vec3(0.6f, 3, 0.6f) : p.size;
  MeshBuilder b("room.column");
  b.Part(Pick(p.color, Color{0.98f, 0.95f, 0.90f}));
  // The shaft takes 80% of `size`; the full width belongs to the foot and the head, which stay
  // 0.24 high however tall the column is.
  b.Box({0, sz.y * 0.5f, 0}, {sz.x * 0.8f, sz.y, sz.z * 0.8f}, 0.03f);
  b.Part(Pick(p.accent, Color{0.93f, 0.68f, 0.50f}));
  b.Box({0, 0.12f, 0}, {sz.x, 0.24f, sz.z}, 0.04f);
  b.Box({0, sz.y - 0.12f, 0}, {sz.x, 0.24f, sz.z}, 0.04f);
  return b.Finish();
}

std::shared_ptr<Mesh> Ceiling(const ModelParams& p) {
  // Bottom surface at y = 0; glowing light panels every 3 units.
  Vec3 sz = p.size == Vec3(1) ? Vec3(6, 0.2f, 6) : p.size;
  MeshBuilder b("room.ceiling");
  b.Part(Pick(p.color, kWhite));
  b.Box({0, sz.y * 0.5f, 0}, sz);
  b.Part(Material{Color{1.0f, 0.98f, 0.9f}, false, true, 0});
  // Flat panels 6 mm under the ceiling: slabs showed their edges as glittering slivers from
  // afar.
  for (float x = -sz.x * 0.5f + 1.5f; x < sz.x * 0.5f; x += 3)
    for (float z = -sz.z * 0.5f + 1.5f; z < sz.z * 0.5f; z += 3)
      b.Quad({x - 0.5f, -0.006f, z - 0.5f}, {x + 0.5f, -0.006f, z - 0.5f},
             {x + 0.5f, -0.006f, z + 0.5f}, {x - 0.5f, -0.006f, z + 0.5f}, {x, 1.0f, z});
  return b.Finish();
}

// ---- Small things ----

std::shared_ptr<Mesh> Cup(const ModelParams& p) {
  MeshBuilder b("cup");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.Part(Pick(p.color, kWhite));
  b.At(s).Cylinder(0.06f, 0.075f, 0.16f, 10);
  b.At(s).Box({0.085f, 0.085f, 0}, {0.025f, 0.09f, 0.03f}, 0.01f);
  b.Part(Pick(p.accent, Color{0.45f, 0.28f, 0.18f}));
  // The drink is a thin disc 0.001 above the cup's top at 0.16. It is narrower than the 0.075 rim,
  // so a ring of the cup shows around it.
  b.At(s * Pose({0, 0.161f, 0})).Cylinder(0.068f, 0.068f, 0.002f, 10);
  return b.Finish();
}

std::shared_ptr<Mesh> Chicken(const ModelParams& p) {
  MeshBuilder b("chicken");
  Mat4 s = glm::scale(Mat4(1), p.size);
  b.At(s);
  b.Part(Pick(p.color, kWhite));
  b.Sphere({0, 0.22f, 0}, {0.15f, 0.14f, 0.19f}, 8, 5);
  b.Sphere({0, 0.38f, 0.1f}, {0.08f, 0.09f, 0.08f}, 8, 4);
  b.Box({0, 0.28f, -0.17f}, {0.12f, 0.12f, 0.08f}, 0.03f);  // tail
  b.Part(Pick(p.accent, Color{1.0f, 0.6f, 0.15f}));
  // A cone laid along +Z, with its tip at z = 0.23.
  b.At(s * Pose({0, 0.37f, 0.16f}, Rot(90, 0, 0))).Cylinder(0.03f, 0, 0.07f, 4);
  // The plain scale is set again because the beak's turned pose is still in force. The legs reach
  // y = 0.1, into the body, whose underside is at 0.08.
  for (float x : {-0.06f, 0.06f}) b.At(s).Box({x, 0.05f, 0}, {0.025f, 0.1f, 0.025f});
  b.Part(kRed);
  b.At(s).Box({0, 0.48f, 0.1f}, {0.025f, 0.05f, 0.08f}, 0.01f);
  b.Part(kInk);
  for (float x : {-0.06f, 0.06f}) b.At(s).Sphere({x, 0.4f, 0.16f}, {0.015f, 0.015f, 0.01f}, 5, 3);
  return b.Finish();
}

}  // namespace

void AddGameModels() {
  // Once per program: the library keeps what it was given, and a second call would only drop
  // the meshes it has built.
  static const bool added = [] {
    models::Add("humanoid.pelvis", Pelvis);
    models::Add("humanoid.spine", Spine);
    models::Add("humanoid.head", Head);
    models::Add("humanoid.upperArm", UpperArm);
    models::Add("humanoid.lowerArm", LowerArm);
    models::Add("humanoid.upperLeg", UpperLeg);
    models::Add("humanoid.lowerLeg", LowerLeg);
    models::Add("eyes", Eyes);
    models::Add("eyes.crossed", CrossedEyes);
    models::Add("hat.cap", HatCap);
    models::Add("hat.top", HatTop);
    models::Add("hat.party", HatParty);
    models::Add("hat.helmet", HatHelmet);
    models::Add("hat.crown", HatCrown);
    models::Add("fist.left", [](const ModelParams& p) { return Fist(p, true, "fist.left"); });
    models::Add("fist.right", [](const ModelParams& p) { return Fist(p, false, "fist.right"); });
    models::Add("leg.kick", KickLeg);
    models::Add("glow.orb", GlowOrb);
    models::Add("fan", FanBody);
    models::Add("fan.blades", FanBlades);
    models::Add("door", Door);
    models::Add("door.frame", DoorFrame);
    models::Add("extinguisher", Extinguisher);
    models::Add("panel.electric", ElectricPanel);
    models::Add("glass.pane", GlassPane);
    models::Add("glass.shard", GlassShard);
    models::Add("wall.picture", Picture);
    models::Add("wall.clock", Clock);
    models::Add("wall.shelf", Shelf);
    models::Add("wall.tv", Tv);
    models::Add("debris.piece", Piece);
    models::Add("elevator", Elevator);
    models::Add("elevator.door", ElevatorDoor);
    models::Add("elevator.lamp", ElevatorLamp);
    models::Add("room.floor", Floor);
    models::Add("room.wall", Wall);
    models::Add("room.column", Column);
    models::Add("room.ceiling", Ceiling);
    models::Add("cup", Cup);
    models::Add("chicken", Chicken);
    return true;
  }();
  (void)added;
}

}  // namespace fw::game
