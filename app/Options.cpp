// Command-line parsing with CLI11.
#include "app/Options.h"

#include <fistway_version.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fw::app {

// Turns the command line into an `Options` and finds the default save and asset folders.
// `ParseOptions` runs in stages: it declares the flags, lets CLI11 parse them, converts the
// numbers it took as text, checks values and combinations, and fills in the default folders last.
// The first mistake ends it through `Usage` with status 2, and by then the `Options` may be partly
// filled, so a caller should use it only when nothing is returned.
std::string DefaultSaveDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (std::filesystem::path(x) / "fistway").string();
  // A variable that is set but empty counts as unset, here as above.
  if (const char* h = std::getenv("HOME"); h && *h)
    return (std::filesystem::path(h) / ".local/share/fistway").string();
  // With neither variable the folder is relative, so it lies in the working directory.
  return "fistway-save";
}

std::string DefaultDataDir() {
  // The variable wins over the search below and is taken as it is, without a look at whether the
  // folder exists.
  if (const char* a = std::getenv("FISTWAY_ASSETS"); a && *a) return a;
  namespace fs = std::filesystem;
  // The `error_code` forms report failure instead of throwing, so where the link can't be read the
  // function falls through to the relative `assets`.
  std::error_code ec;
  // Found from where the program is, never from where it was built, so an installed or copied
  // tree reads its own assets: PREFIX/share/fistway/assets beside PREFIX/bin, or an assets/
  // folder in a folder above the program (a build inside the source tree).
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Walks up from the program's folder: for /opt/fw/bin/fistway it tries /opt/fw/bin, then
    // /opt/fw, then /opt. The root itself is not tried.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      // Looking for the `scenes` folder inside keeps an unrelated folder called `assets` from
      // being taken. At each step the installed layout is tried before the source tree's.
      if (fs::exists(p / "share" / "fistway" / "assets" / "scenes", ec))
        return (p / "share" / "fistway" / "assets").string();
      if (fs::exists(p / "assets" / "scenes", ec)) return (p / "assets").string();
    }
  }
  return "assets";
}

namespace {

/// A usage error: the flag, what was wrong, and the status of a usage error.
int Usage(const std::string& message) {
  std::cerr << "fistway: " << message << "\n";
  std::cerr << "fistway: --help lists the flags\n";
  // Returned rather than exited with, so `return Usage(...)` in `ParseOptions` both prints the
  // message and hands the caller its status.
  return 2;
}

/// A whole decimal number from `min` to `max`: no sign where none is allowed, no octal or hex
/// reading of leading zeros, no wrapping or clamping of what is too large.
bool ReadWhole(const std::string& text, unsigned long long min, unsigned long long max,
               unsigned long long& out) {
  // Twenty digits is the length of 2^64-1, the largest value that fits. Longer text is refused
  // even if it is only padded with zeros.
  if (text.empty() || text.size() > 20) return false;
  // Refuses "+5", "-5", " 5" and "5x" alike, before any conversion.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // Twenty digits can still be too large: 99999999999999999999 comes back with an error in `ec`,
  // not wrapped. `out` may already be written when the range test below fails, so it counts only
  // if the result is true.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
  return ec == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  // Named here, so the usage line says "fistway" wherever the program was started from.
  CLI::App cli{"fistway: punch your way through the building", "fistway"};
  // Numbers are taken as text so that `ReadWhole` decides what is valid, and optionals keep "not
  // given" apart from "given but empty".
  std::optional<std::string> frames, seed, levels, saveDir, dataDir;
  cli.add_flag("--headless", o.headless, "no window, GL or audio device; fixed 1/60 s frames");
  cli.add_option("--frames", frames, "stop after N frames (0 or more)");
  cli.add_option("--seed", seed, "seed of the game's random source (0 to 2^64-1)");
  cli.add_option("--save-dir", saveDir, "stored settings folder");
  cli.add_option("--data-dir", dataDir, "asset root");
  // The value may be left out. The empty string is accepted here for that case and turned into
  // "win" at the end of the function.
  cli.add_option("--autoplay", o.autoplay, "the autopilot plays: win (default) or idle")
      ->expected(0, 1)
      ->default_str("win")
      ->check(CLI::IsMember({"win", "idle", ""}));
  cli.add_option("--levels", levels, "with --autoplay, stop after N levels have ended (1 or more)");
  cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame (window builds)");
  std::vector<std::string> every;
  cli.add_option("--screenshot-every", every, "window builds: write a PNG every N frames into DIR")
      ->expected(2)
      ->type_name("N DIR");
  std::string windowSize;
  cli.add_option("--window-size", windowSize, "window size in points, WxH (default 540x960)");
  std::string safeArea;
  cli.add_option("--safe-area", safeArea,
                 "safe-area insets in pixels, T,R,B,L, as a phone's notch and bars take them");
  cli.add_option("--data-format", o.dataFormat,
                 "write the data format reference (types, fields, models, sounds) and exit");
  cli.add_option("--data-schema", o.dataSchema,
                 "write the JSON Schema of data files (templates and assets) and exit");
  cli.add_option("--validate", o.validate, "check data files (or folders) and exit")
      ->expected(1, -1);
  cli.add_option("--record", o.record, "record the input of the run");
  cli.add_option("--replay", o.replay, "replay recorded input");
  cli.add_flag("--replay-anyway", o.replayAnyway,
               "replay even on another level or other stored progress than the record's");
  cli.add_option("--state", o.state, "write the run's final state as JSON at exit");
  cli.add_option("--log-level", o.logLevel, "debug log level: info or warning")
      ->check(CLI::IsMember({"info", "warning"}));
  // The option pointers are kept for `excludes`, which works in both directions: of --scene,
  // --preview and --level, at most one can be given.
  auto* scene = cli.add_option("--scene", o.scene, "open this template instead of the game");
  auto* preview = cli.add_option("--preview", o.preview,
                                 "look at a level (levels/Level31) with a free camera and a map; "
                                 "it is read again when its file changes (window builds)")
                      ->excludes(scene);
  cli.add_flag("--preview-map", o.previewMap, "with --preview, start on the map from above");
  std::optional<std::string> level;
  cli.add_option("--level", level,
                 "play level N of the list at once (progress is kept only with --save-dir)")
      ->excludes(scene)
      ->excludes(preview);
  cli.add_flag("--fps", o.fps, "show the frames-per-second counter");
  cli.set_version_flag("--version", std::string("fistway ") + FISTWAY_VERSION_TEXT);
  // The help and version requests are exceptions derived from `ParseError`, so they must be caught
  // before it, or --help would be reported as a usage error. For them `cli.exit` prints the text
  // and returns 0.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // CLI11's own statuses (100 and up) mean nothing to a caller: every usage error is 2.
    return Usage(e.what());
  }
  // Shared by the number checks below; each reads it only after its own `ReadWhole` has succeeded.
  unsigned long long n = 0;
  if (frames) {
    // The upper bound is that of the field's type, so the cast below can't change the value. The
    // other numbers are bounded the same way.
    if (!ReadWhole(*frames, 0, LLONG_MAX, n))
      return Usage("--frames: expected a whole number of frames, 0 or more, not '" + *frames + "'");
    o.frames = (long long)n;
  }
  if (seed) {
    if (!ReadWhole(*seed, 0, ULLONG_MAX, n))
      return Usage("--seed: expected a whole number from 0 to 18446744073709551615, not '" + *seed +
                   "'");
    o.seed = n;
  }
  if (level) {
    if (!ReadWhole(*level, 1, INT_MAX, n))
      return Usage("--level: expected a level number from 1 to " + std::to_string(INT_MAX) +
                   ", not '" + *level + "'");
    o.level = int(n);
  }
  if (levels) {
    if (!ReadWhole(*levels, 1, INT_MAX, n))
      return Usage("--levels: expected a whole number of levels from 1 to " +
                   std::to_string(INT_MAX) + ", not '" + *levels + "'");
    o.levels = int(n);
  }
  // An empty path is a mistake (an unset shell variable), never "the default".
  struct PathFlag {
    const char* flag;
    bool given;
    // A reference to a string that outlives the table: both arms of the conditionals below are
    // lvalues of the same type, so no temporary is made.
    const std::string& value;
  };
  // A new option that takes a path belongs in this table, or an empty value for it would pass as
  // "not given" wherever the code tests `empty()`.
  const PathFlag paths[] = {{"--save-dir", bool(saveDir), saveDir ? *saveDir : o.saveDir},
                            {"--data-dir", bool(dataDir), dataDir ? *dataDir : o.dataDir},
                            {"--screenshot", cli.count("--screenshot") > 0, o.screenshot},
                            {"--record", cli.count("--record") > 0, o.record},
                            {"--replay", cli.count("--replay") > 0, o.replay},
                            {"--state", cli.count("--state") > 0, o.state},
                            {"--scene", cli.count("--scene") > 0, o.scene},
                            {"--preview", cli.count("--preview") > 0, o.preview},
                            {"--data-format", cli.count("--data-format") > 0, o.dataFormat},
                            {"--data-schema", cli.count("--data-schema") > 0, o.dataSchema}};
  for (auto& p : paths)
    if (p.given && p.value.empty()) return Usage(std::string(p.flag) + ": expected a name, not ''");
  for (auto& v : o.validate)
    if (v.empty()) return Usage("--validate: expected a file or folder name, not ''");
  // Empty names were refused above, so from here on a non-empty path means the flag was given.
  if (!o.preview.empty() && o.headless)
    return Usage("--preview: needs a window (run without --headless, under Xvfb if need be)");
  if (!o.preview.empty() && (o.autoplay || !o.record.empty() || !o.replay.empty()))
    return Usage("--preview: shows a level, it does not play it (use --level N to play)");
  if (o.headless && !o.screenshot.empty())
    return Usage("--screenshot: needs a window (run without --headless, under Xvfb if need be)");
  // The first test matters: with neither flag given both names are empty, and so equal.
  if (!o.record.empty() && o.record == o.replay)
    return Usage("--record: the same file as --replay would overwrite the record being played");
  if (every.size() == 2) {
    // Starts at 1 because 0 in `screenshotEvery` stands for no pictures.
    if (!ReadWhole(every[0], 1, LLONG_MAX, n))
      return Usage("--screenshot-every: expected a whole number of frames, 1 or more, not '" +
                   every[0] + "'");
    if (every[1].empty()) return Usage("--screenshot-every: expected a folder name, not ''");
    if (o.headless) return Usage("--screenshot-every: needs a window (run without --headless)");
    o.screenshotEvery = (long long)n;
    o.screenshotDir = every[1];
  }
  if (!windowSize.empty()) {
    int w = 0, h = 0;
    // Catches anything left after the height: "800x600" converts two items and passes, "800x600px"
    // converts three and is refused.
    char tail = 0;
    if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 ||
        w > 8192 || h > 8192)
      return Usage("--window-size: expected WxH, each from 64 to 8192, not '" + windowSize + "'");
    o.windowWidth = w;
    o.windowHeight = h;
  }
  if (!safeArea.empty()) {
    float v[4] = {0, 0, 0, 0};
    char tail = 0;
    // As with the window size, a fifth item means trailing text. "47,0,34,0" converts exactly
    // four, in the order `Options::safeArea` keeps them.
    bool ok =
        std::sscanf(safeArea.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) == 4;
    // `%f` also reads "inf" and "nan", so each value is tested for being finite as well as for its
    // range.
    for (float x : v) ok = ok && std::isfinite(x) && x >= 0 && x <= 4096;
    if (!ok)
      return Usage("--safe-area: expected T,R,B,L in pixels, each from 0 to 4096, not '" +
                   safeArea + "'");
    o.safeArea = {v[0], v[1], v[2], v[3]};
  }
  if (o.autoplay && o.autoplay->empty()) o.autoplay = "win";
  // Recorded separately because `saveDir` is filled in either way on the next line, after which
  // the two cases look the same.
  o.saveDirGiven = bool(saveDir);
  o.saveDir = saveDir ? *saveDir : DefaultSaveDir();
  o.dataDir = dataDir ? *dataDir : DefaultDataDir();
  return std::nullopt;
}

}  // namespace fw::app
