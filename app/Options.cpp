// Command-line parsing with CLI11.
#include "app/Options.h"

#include <fistway_version.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

namespace fw::app {

std::string DefaultSaveDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (std::filesystem::path(x) / "fistway").string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (std::filesystem::path(h) / ".local/share/fistway").string();
  return "fistway-save";
}

std::string DefaultDataDir() {
  if (const char* a = std::getenv("FISTWAY_ASSETS"); a && *a) return a;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Found from where the program is, never from where it was built, so an installed or copied
  // tree reads its own assets: PREFIX/share/fistway/assets beside PREFIX/bin, or an assets/
  // folder in a folder above the program (a build inside the source tree).
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::exists(p / "share" / "fistway" / "assets" / "scenes", ec))
        return (p / "share" / "fistway" / "assets").string();
      if (fs::exists(p / "assets" / "scenes", ec)) return (p / "assets").string();
    }
  }
  return "assets";
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"fistway: punch your way through the building"};
  cli.add_flag("--headless", o.headless, "no window, GL or audio device; fixed 1/60 s frames");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", o.seed, "seed of the game's random source");
  cli.add_option("--save-dir", o.saveDir, "stored settings folder");
  cli.add_option("--data-dir", o.dataDir, "asset root");
  cli.add_option("--autoplay", o.autoplay, "the autopilot plays: win (default) or idle")
      ->expected(0, 1)
      ->default_str("win")
      ->check(CLI::IsMember({"win", "idle", ""}));
  cli.add_option("--levels", o.levels, "with --autoplay, stop after N levels have ended")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame");
  cli.add_option("--validate", o.validate, "check data files (or folders) and exit")
      ->expected(1, -1);
  cli.add_option("--record", o.record, "record the input of the run");
  cli.add_option("--replay", o.replay, "replay recorded input");
  cli.add_option("--state", o.state, "write the run's final state as JSON at exit");
  cli.add_option("--log-level", o.logLevel, "debug log level: info or warning")
      ->check(CLI::IsMember({"info", "warning"}));
  auto* scene = cli.add_option("--scene", o.scene, "open this template instead of the game");
  cli.add_option("--level", o.level,
                 "play level N of the list at once (progress is kept only with --save-dir)")
      ->check(CLI::PositiveNumber)
      ->excludes(scene);
  cli.add_flag("--fps", o.fps, "show the frames-per-second counter");
  cli.set_version_flag("--version", std::string("fistway ") + FISTWAY_VERSION_TEXT);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (o.autoplay && o.autoplay->empty()) o.autoplay = "win";
  o.saveDirGiven = !o.saveDir.empty();
  if (o.saveDir.empty()) o.saveDir = DefaultSaveDir();
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  return std::nullopt;
}

}  // namespace fw::app
