// Plays one level of the list with the autopilot, headless, the way the app's --autoplay win
// does, and lets a test look at the world after every frame. Shared by the whole-level tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Run.h"
#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/ui/Panel.h"

namespace fw::app::test {

inline std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The level templates of the list in the start scene, in play order ("levels/Level01", ...).
inline std::vector<std::string> LevelTemplates() {
  std::string text = ReadText(AssetRoot() + "/scenes/App.json");
  std::vector<std::string> templates;
  const std::string key = "\"LevelPrefab\"", name = "\"template\"";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    size_t t = text.find(name, at);
    size_t open = t == std::string::npos ? t : text.find('"', t + name.size());
    size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    templates.push_back(close == std::string::npos ? "" : text.substr(open + 1, close - open - 1));
  }
  return templates;
}

/// Plays level `level` (1 on) at `seed` until it is won or lost, or three minutes of frames
/// pass. `frame` runs after every frame once the level is in play and returns false to stop.
/// Whether the level was won.
inline bool PlayLevel(int level, uint64_t seed, const std::function<bool(World&)>& frame) {
  namespace fs = std::filesystem;
  // A folder of its own: the pacing and the boss-call checks play the same level and seed,
  // and ctest runs them at the same time.
  std::string pattern =
      (fs::path(::testing::TempDir()) / ("fistway_level_" + std::to_string(level) + "_XXXXXX"))
          .string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a save folder from " << pattern;
    return false;
  }
  fs::path save = pattern;
  Options o;
  o.headless = true;
  o.seed = seed;
  o.saveDir = save.string();
  o.saveDirGiven = true;
  o.dataDir = AssetRoot();
  o.autoplay = "win";
  o.levels = 1;
  o.level = level;
  o.logLevel = "warning";
  game::RegisterTypes();
  bool won = false;
  {
    Session session(o);
    EXPECT_TRUE(session.Open());
    World& world = *session.world;
    for (int i = 0; i < 60 * 180 && session.Frame(1.0f / 60); ++i) {
      game::LevelStatus status = game::CurrentLevel(world);
      if (!status.present) continue;
      bool goOn = frame(world);
      if (status.won || status.failed) {
        won = status.won;
        break;
      }
      if (!goOn) break;
    }
  }
  fs::remove_all(save);
  return won;
}

}  // namespace fw::app::test
