// One run of the game: the world, its stores and the loop, headless or in a window.
#pragma once

#include <memory>
#include <string>

#include "app/LevelWatch.h"
#include "app/Options.h"
#include "engine/core/Prefs.h"

namespace fw {
class World;
class Assets;
class AudioDevice;
class PrefsBacking;
}  // namespace fw

namespace fw::app {

class Autopilot;
class InputRecorder;
class InputReplay;

/// Everything a run owns, built the same way for every front end.
struct Session {
  /// Builds the world with its systems. Without an audio device the game plays silent.
  explicit Session(const Options& options, std::unique_ptr<AudioDevice> audio = nullptr);
  ~Session();
  /// Opens the start scene and the input record or replay; false (after a message) if it
  /// cannot.
  bool Open();
  /// Runs one frame of `seconds`; false once the run should end. The world holds still while
  /// the program is in the background or the player has paused.
  bool Frame(float seconds);
  /// Waits for the stored settings and writes the --state report if asked; false (after a
  /// message naming the file) if anything the run should have written was not.
  bool Finish();

  const Options& options;
  std::unique_ptr<World> world;
  std::unique_ptr<Assets> assets;
  std::unique_ptr<Autopilot> autopilot;
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<InputReplay> replay;
  long long frames = 0;
  /// The levels that ended, for the report and for a run cut short.
  LevelWatch levelWatch;
  /// Level ends a replay has printed.
  int levelsTold = 0;
  /// Seconds of game time after which an autopilot run without --frames gives up on a level
  /// that has not ended (the longest level takes about a minute).
  static constexpr double kLevelGiveUp = 600;
  /// The exit status when Open fails: 1 for a file that could not be read, 2 for a flag whose
  /// value the data turned down (`--level` past the list).
  int openFailure = 1;
  /// The front end's own pause: the window minimised or without focus, the page hidden.
  bool background = false;
  /// What a front end that draws tells of its drawing, for the --state report (`render`):
  /// the real frames per second over the last half second, the draw calls of the last frame
  /// and the microseconds its frame took to build. Headless runs draw nothing and leave it.
  struct RenderFigures {
    bool drawn = false;
    double framesPerSecond = 0;
    int drawCalls = 0;
    double buildMicroseconds = 0;
  } render;
};

/// Replaces `path` by `text` (a temporary file beside it, renamed into place); false after a
/// message naming the file, which is then exactly as it was.
bool WriteText(const std::string& path, const std::string& text);

/// The stored keys that are the player's progress: a save by a copy of the game that is behind
/// never takes them back (the level reached and the levels completed).
Prefs::Keys ProgressKeys();
/// Gives `world` the store on `backing`, with the progress keys kept highest.
Prefs& OpenStore(World& world, std::unique_ptr<PrefsBacking> backing);

/// The stored settings a run keeps: `stored` itself, or, for a level played by number
/// (`--level` without `--save-dir`), a view of it that reads but never writes.
std::unique_ptr<PrefsBacking> StoreFor(const Options& o, std::unique_ptr<PrefsBacking> stored);

int RunHeadless(const Options& o);
/// The desktop window; where it is not built, says so and returns 1.
int RunDesktop(const Options& o);

}  // namespace fw::app
