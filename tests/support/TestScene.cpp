// The test room. Everything is placed in world units from the camera's spot at the origin,
// looking along +Z down the room.
#include "tests/support/TestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh3D.h"
#include "game/looks/GameModels.h"
#include "game/looks/ParticleLooks.h"

namespace fw {
namespace {

// Furnishes a room from named models, with bodies assembled bone by bone and a first-person
// camera. Most objects go through one helper that creates, places and gives a model to an object;
// emitters, lights and text are added by hand. Positions are local to the parent, so blades,
// sparks, hats and fists follow what they hang on. BuildTestRoom() registers the particle looks
// and resets the render settings first, then adds the props, the enemies and lastly the camera.
GameObject& Piece(World& w, const std::string& name, const std::string& model, const Vec3& pos,
                  const Vec3& euler = Vec3(0), const ModelParams& params = {},
                  Transform* parent = nullptr) {
  game::AddGameModels();  // the room is furnished with the game's looks
  GameObject& o = w.CreateObject(name, parent);
  o.transform().SetLocalPosition(pos);
  o.transform().SetLocalEulerAngles(euler);
  o.AddComponent<MeshRenderer>().SetModel(model, params);
  return o;
}

constexpr Color kOwn{0, 0, 0, 0};  // keep the model's own colour

ModelParams Sized(const Vec3& size) {
  ModelParams p;
  p.size = size;
  return p;
}

}  // namespace

GameObject& BuildHumanoid(World& world, const std::string& name, const HumanoidLook& look,
                          Transform* parent) {
  // Registered here as well, because a body can be built without the room and its renderer is set
  // up before the first Piece() call.
  game::AddGameModels();
  GameObject& root = world.CreateObject(name, parent);
  auto& skeleton = HumanoidSkeleton();
  // Runs parallel to the skeleton, so a bone's parent index can be used here directly.
  std::vector<GameObject*> bones;
  for (auto& b : skeleton) {
    // A negative parent hangs the bone on the root object. Otherwise the parent must come earlier
    // in the skeleton's list, or its index would reach past the bones made so far.
    Transform* p = b.parent < 0 ? &root.transform() : &bones[size_t(b.parent)]->transform();
    GameObject& bone = world.CreateObject(std::string(b.name), p);
    bone.transform().SetLocalPosition(b.restPosition);
    bones.push_back(&bone);
  }
  // Added once the whole bone hierarchy stands under the root, and rebuilt only after both colours
  // are set.
  auto& skin = root.AddComponent<SkinnedMeshRenderer>();
  skin.modelParams.color = look.shirt;
  skin.modelParams.accent = look.pants;
  skin.Rebuild();

  // The enum value serves as an index, so HumanBone must number the bones in the skeleton's order.
  Transform& head = bones[size_t(HumanBone::Head)]->transform();
  GameObject& eyes = Piece(world, "eyes", "eyes", Vec3(0), Vec3(0), {}, &head);
  GameObject& cross = Piece(world, "crossEyes", "eyes.crossed", Vec3(0), Vec3(0), {}, &head);
  // Both pairs of eyes are always built and exactly one is active, so a body can change its look
  // later by switching the two objects.
  eyes.SetActive(!look.knockedOut);
  cross.SetActive(look.knockedOut);
  if (!look.hat.empty()) Piece(world, "hat", look.hat, {0, 0.38f, 0}, {-8, 0, 0}, {}, &head);
  return root;
}

GameObject& BuildPlayerCamera(World& world, const Vec3& position) {
  GameObject& cam = world.CreateObject("Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetLocalPosition(position);
  auto& c = cam.AddComponent<Camera>();
  c.fieldOfView = 60;
  // The fists sit only 1 unit ahead, so the near plane is kept well short of them.
  c.nearClipPlane = 0.05f;
  GameObject& hands = world.CreateObject("Hands", &cam.transform());
  hands.SetTag("Hand");
  // The two fists mirror each other: x and the Y and Z angles change sign, while height, depth and
  // the -30 pitch are shared.
  Piece(world, "HandL", "fist.left", {-0.2f, -0.36f, 1.0f}, {-30, 8, 15}, {}, &hands.transform());
  Piece(world, "HandR", "fist.right", {0.2f, -0.36f, 1.0f}, {-30, -8, -15}, {}, &hands.transform());
  return cam;
}

void BuildTestRoom(World& w) {
  // Comes before the emitters below, which pick their looks by name.
  game::AddParticleLooks();
  RenderSettings::Of(w).Reset();
  GameObject& sun = w.CreateObject("Light");
  sun.transform().SetLocalEulerAngles({50, 35, 0});
  sun.AddComponent<Light>();

  GameObject& room = w.CreateObject("Room");
  Transform* r = &room.transform();
  // The room runs 20 units down +Z, 9 wide.
  Piece(w, "Cube floor", "room.floor", {0, 0, 8}, Vec3(0), Sized({9, 0.3f, 22}), r);
  // Turned 90 degrees about Y, the wall's 22 units run along Z. Centred on z = 8, it reaches from
  // -3, behind the camera, to 19, where the back wall stands.
  Piece(w, "wall left", "room.wall", {-4.5f, 0, 8}, {0, 90, 0}, Sized({22, 3.4f, 0.25f}), r);
  // Kept in a variable because Sized() sets the size alone and this wall also gets a colour.
  ModelParams rightWall = Sized({22, 3.4f, 0.25f});
  rightWall.color = {1.0f, 0.78f, 0.62f};
  Piece(w, "wall right", "room.wall", {4.5f, 0, 8}, {0, 90, 0}, rightWall, r);
  Piece(w, "wall back", "room.wall", {0, 0, 19}, Vec3(0), Sized({9, 3.4f, 0.25f}), r);
  // Three depths times two sides give six columns, all inside the walls at x = -4.5 and 4.5.
  for (float z : {3.0f, 9.0f, 15.0f})
    for (float x : {-3.6f, 3.6f})
      Piece(w, "column", "room.column", {x, 0, z}, Vec3(0), Sized({0.7f, 3.4f, 0.7f}), r);

  // Props.
  GameObject& fan = Piece(w, "Fan", "fan", {-3.1f, 0, 9.0f}, {0, 150, 0}, {}, r);
  Piece(w, "blades", "fan.blades", {0, 1.15f, 0.09f}, {0, 0, 20}, {}, &fan.transform());
  // Hangs on the fan at the blades' height, slightly in front of them, and so turns with the fan's
  // 150 degrees.
  GameObject& air = w.CreateObject("airflow", &fan.transform());
  air.transform().SetLocalPosition({0, 1.15f, 0.3f});
  air.AddComponent<ParticleEmitter>().look = "Airflow";

  Piece(w, "extinguisher", "extinguisher", {3.9f, 0, 5}, {0, -90, 0}, {}, r);
  GameObject& panel =
      Piece(w, "Electro panel", "panel.electric", {4.37f, 1.5f, 8}, {0, -90, 0}, {}, r);
  GameObject& sparks = w.CreateObject("sparks", &panel.transform());
  sparks.transform().SetLocalPosition({0, -0.2f, 0.3f});
  sparks.transform().SetLocalEulerAngles({-30, 0, 0});
  sparks.AddComponent<ParticleEmitter>().look = "Sparks";

  Piece(w, "glass", "glass.pane", {-1.2f, 0, 11}, {0, 0, 0}, {}, r);
  // Spreads the four shard variants in a row: x is -1.8, -1.45, -1.1 and -0.75, and the Y angle 0,
  // 40, 80 and 120. They lie 0.03 above the floor level, in front of the pane at z = 11.
  for (int i = 0; i < 4; ++i) {
    ModelParams shard;
    shard.size = Vec3(0.5f);
    shard.variant = i;
    Piece(w, "piece glass", "glass.shard", {-1.8f + 0.35f * float(i), 0.03f, 10.2f},
          {90, float(i) * 40, 0}, shard, r);
  }
  Piece(w, "wall picture", "wall.picture", {-4.37f, 1.8f, 10}, {0, 90, 0}, {}, r);
  Piece(w, "wall clock", "wall.clock", {4.37f, 2.4f, 12}, {0, -90, 0}, {}, r);
  Piece(w, "wall shelf", "wall.shelf", {-4.37f, 1.5f, 14}, {0, 90, 0}, {}, r);
  Piece(w, "wall tv", "wall.tv", {4.37f, 1.7f, 15.5f}, {0, -90, 0}, {}, r);
  Piece(w, "door frame", "door.frame", {2.2f, 0, 18.87f}, Vec3(0), {}, r);
  Piece(w, "Door", "door", {2.2f, 0, 18.8f}, {0, 0, 0}, {}, r);
  GameObject& lift = Piece(w, "elevator", "elevator", {-2.0f, 0, 17.8f}, {0, 180, 0}, {}, r);
  // The lift is turned by 180 degrees, so local offsets count backwards: x -0.45 and z 1.02 put
  // the door at about x = -1.55, z = 16.78 in the room, on the camera's side.
  Piece(w, "lift door", "elevator.door", {-0.45f, 0, 1.02f}, Vec3(0), {}, &lift.transform());
  GameObject& number = w.CreateObject("floor number", &lift.transform());
  number.transform().SetLocalPosition({0, 2.47f, 1.2f});
  number.AddComponent<TextMesh3D>().text = "3";
  Piece(w, "cup", "cup", {1.2f, 0, 3.5f}, {0, 30, 0}, {}, r);
  Piece(w, "chicken", "chicken", {-1.0f, 0, 4.5f}, {0, 150, 0}, Sized(Vec3(1.2f)), r);
  GameObject& smoke = w.CreateObject("smoke", r);
  smoke.transform().SetLocalPosition({3.0f, 0.2f, 13});
  smoke.transform().SetLocalEulerAngles({-90, 0, 0});
  smoke.AddComponent<ParticleEmitter>().look = "Smoke";

  // Enemies, facing the camera.
  struct E {
    Vec3 pos;
    HumanoidLook look;
  } enemies[] = {
      {{-1.3f, 0, 5.5f}, {{0.93f, 0.33f, 0.30f}, kOwn, "hat.cap", false}},
      {{0.9f, 0, 7.0f}, {{0.36f, 0.75f, 0.42f}, {0.3f, 0.3f, 0.35f}, "hat.party", false}},
      {{-0.2f, 0, 10.0f}, {{0.5f, 0.5f, 0.5f}, kOwn, "hat.top", true}},
  };
  int n = 0;
  for (auto& e : enemies) {
    // The counter rises before use, so the names end in 1, 2 and 3. The bodies get no parent,
    // unlike the props under "Room".
    GameObject& body = BuildHumanoid(w, "UsuallyEnemy " + std::to_string(++n), e.look);
    Piece(w, "shadow", "shadow.blob", {0, 0.01f, 0}, Vec3(0), Sized({0.9f, 1, 0.7f}),
          &body.transform());
    body.transform().SetLocalPosition(e.pos);
    // 180 turns a body back towards the camera, and the extra angle depends on its side: x = 0.9
    // gives 200, while x = -1.3 and x = -0.2 both give 165.
    body.transform().SetLocalEulerAngles({0, 180 + (e.pos.x > 0 ? 20.0f : -15.0f), 0});
    // A fighting stance: fists up.
    for (const char* arm : {"upperArmL", "upperArmR"}) {
      // The path follows the bone names from the root, so renaming a bone makes Find() miss; the
      // checks below then leave that arm in its rest pose.
      Transform* t = body.transform().Find(std::string("pelvis/spine/") + arm);
      // "upperArm" has eight letters, so index 8 is the side letter. It mirrors the roll: -15 for
      // the left arm, 15 for the right.
      float s = arm[8] == 'L' ? 1.0f : -1.0f;
      if (t) t->SetLocalEulerAngles({-50, 0, s * -15});
      // Bends the next bone down the arm, relying on it being the upper arm's first child.
      if (t && t->childCount() > 0) t->GetChild(0).SetLocalEulerAngles({-70, 0, 0});
    }
  }
  BuildPlayerCamera(w, {0, 1.6f, 0});
}

}  // namespace fw
