// One run of the game: the world, its stores and the loop, headless or in a window.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"

namespace fw {
class World;
class Assets;
}  // namespace fw

namespace fw::app {

/// Everything a run owns, built the same way for every front end.
struct Session {
  explicit Session(const Options& options);
  ~Session();
  /// Opens the start scene; false (after a message) if it cannot be loaded.
  bool OpenScene();
  /// Runs one frame of `seconds`; false once the run should end.
  bool Frame(float seconds);
  /// Writes the --state report if asked.
  void Finish();

  const Options& options;
  std::unique_ptr<World> world;
  std::unique_ptr<Assets> assets;
  long long frames = 0;
};

int RunHeadless(const Options& o);
/// The desktop window; where it is not built, says so and returns 0.
int RunDesktop(const Options& o);

}  // namespace fw::app
