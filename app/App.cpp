// The program: command line, data checks, then a headless run or the desktop window.
#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/EngineTypes.h"
#include "game/GameSetup.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

int Validate(const Options& o) {
  std::vector<std::string> files;
  for (auto& p : o.validate) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found;
      for (auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") found.push_back(e.path().string());
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(p);
    }
  }
  size_t bad = 0;
  for (auto& f : files) {
    // References inside a file resolve against the asset folder it sits in, when it does.
    std::string root = o.dataDir;
    for (fs::path p = fs::absolute(f).parent_path(); !p.empty() && p != p.root_path();
         p = p.parent_path())
      if (p.filename() == "assets") {
        root = p.string();
        break;
      }
    auto errors = Assets::ValidateFile(f, root);
    for (auto& e : errors) std::cout << e.ToString() << "\n";
    if (!errors.empty()) ++bad;
  }
  std::cout << "validated " << files.size() << " file(s), " << bad << " with errors\n";
  return bad ? 1 : 0;
}

}  // namespace

int Main(int argc, char** argv) {
  Options o;
  if (auto code = ParseOptions(argc, argv, o)) return *code;
  Log::SetLevel(o.logLevel == "warning" ? LogLevel::Warning : LogLevel::Info);
  RegisterEngineTypes();
  game::RegisterTypes();
  if (!o.validate.empty()) return Validate(o);
  try {
    return o.headless ? RunHeadless(o) : RunDesktop(o);
  } catch (const std::exception& e) {
    std::cerr << "fistway: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace fw::app
