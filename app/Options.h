// The command line of the program.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fw::app {

struct Options {
  bool headless = false;
  std::optional<long long> frames;
  unsigned long long seed = 1;
  std::string saveDir;
  std::string dataDir;
  std::optional<std::string> autoplay;  // "win" or "idle"
  std::optional<int> levels;
  std::string screenshot;
  /// Window builds: a PNG every `screenshotEvery` frames into `screenshotDir` (0: none).
  long long screenshotEvery = 0;
  std::string screenshotDir;
  /// Window builds: the window's size in points (a phone is about 390x844).
  int windowWidth = 540, windowHeight = 960;
  /// The screen's safe-area insets in pixels, top, right, bottom, left: what a phone's notch,
  /// corners and bars would cover, for trying a layout on the desktop (none by default).
  std::array<float, 4> safeArea{0, 0, 0, 0};
  std::vector<std::string> validate;
  std::string dataFormat;  // write the data format reference here ("-": standard output)
  std::string dataSchema;  // write the data files' JSON Schema here ("-": standard output)
  std::string record;
  std::string replay;
  bool replayAnyway = false;  // replay on another level or other progress than recorded
  std::string state;
  std::string logLevel = "info";
  std::string scene;          // a template to open instead of the game's start scene
  std::string preview;        // a level to look at with the free camera (window builds)
  bool previewMap = false;    // the preview starts on the map
  std::optional<int> level;   // play this level of the list (from 1) at once
  bool saveDirGiven = false;  // --save-dir was on the command line
  bool fps = false;
};

/// Parses argv; returns an exit code to stop with (help, errors) or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
/// $XDG_DATA_HOME/fistway, else ~/.local/share/fistway.
std::string DefaultSaveDir();
/// The asset folder: FISTWAY_ASSETS, PREFIX/share/fistway/assets for a program in PREFIX/bin,
/// an assets/ folder above the program (a build in the source tree), or ./assets.
std::string DefaultDataDir();

}  // namespace fw::app
