// A data file opened as a scene and played for a few frames: what passes the loader must
// also run, with physics, animation and the interface, without crashing.
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::fuzz::SetUpOnce();
  using namespace fw;
  World world;
  Prefs::Open(world, MemoryPrefsBacking());
  world.AddSystem<InputSystem>(world);
  world.AddSystem<UiSystem>(world);
  world.AddSystem<PhysicsSystem>(world);
  AnimationSystem::Install(world);
  Assets assets(world, fuzz::AssetRoot());
  world.LendService(&assets);
  std::vector<DataError> errors;
  GameObject* scene = assets.LoadTemplateText(fuzz::Text(data, size), "fuzz.json", errors);
  if (scene) {
    if (!errors.empty()) fuzz::Broken("a template loaded with errors");
    world.Instantiate(*scene);
    InputState& input = InputSystem::Of(world)->state();
    for (int i = 0; i < 5; ++i) {
      // A finger down and up over the middle, so buttons and the touch field get their turn.
      if (i == 1) input.FingerDown(1, {270, 480});
      if (i == 3) input.FingerUp(1, {270, 480});
      world.Frame(1.0f / 60);
    }
  }
  world.LendService<Assets>(nullptr);
  return 0;
}
