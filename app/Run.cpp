// The run loop shared by every front end, and the headless front end.
#include "app/Run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "game/GameSetup.h"

namespace fw::app {

Session::Session(const Options& o) : options(o) {
  Random::Seed(o.seed);
  Prefs::SetDefault(std::make_unique<Prefs>(FilePrefsBacking(o.saveDir)));
  world = std::make_unique<World>();
  assets = std::make_unique<Assets>(*world, o.dataDir);
  Assets::SetDefault(assets.get());
}

Session::~Session() {
  Assets::SetDefault(nullptr);
  assets.reset();
  world.reset();
}

bool Session::OpenScene() {
  std::string name = options.scene.empty() ? game::StartScene() : options.scene;
  std::vector<DataError> errors;
  GameObject* scene = assets->LoadTemplate(name, &errors);
  if (!scene) {
    std::cerr << "fistway: cannot open the scene '" << name << "' from " << options.dataDir << "\n";
    for (auto& e : errors) std::cerr << "  " << e.ToString() << "\n";
    return false;
  }
  world->Instantiate(*scene);
  return true;
}

bool Session::Frame(float seconds) {
  world->Frame(seconds);
  ++frames;
  if (world->quitRequested()) return false;
  if (options.frames && frames >= *options.frames) return false;
  return true;
}

void Session::Finish() {
  if (options.state.empty()) return;
  nlohmann::json s;
  s["frames"] = frames;
  s["gameTime"] = world->time.time;
  nlohmann::json prefs = nlohmann::json::object();
  for (auto& [k, v] : Prefs::Default().values()) prefs[k] = v;
  s["prefs"] = prefs;
  game::FillState(s, *world);
  std::ofstream out(options.state);
  out << s.dump(2) << "\n";
  if (!out) std::cerr << "fistway: cannot write " << options.state << "\n";
}

int RunHeadless(const Options& o) {
  Session session(o);
  if (!session.OpenScene()) return 1;
  // Without a frame limit a headless run ends when the game quits (or the autopilot stops).
  while (session.Frame(1.0f / 60)) {
  }
  session.Finish();
  return 0;
}

#ifndef FISTWAY_DESKTOP
int RunDesktop(const Options&) {
  std::cout << "fistway: this build has no desktop window; use --headless\n";
  return 0;
}
#endif

}  // namespace fw::app
