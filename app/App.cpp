// The program: command line, data checks, then a headless run or the desktop window.
#include "app/App.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/DataFormat.h"
#include "app/LevelPlayChecks.h"
#include "app/Options.h"
#include "app/Preview.h"
#include "app/Run.h"
#include "app/Signals.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/EngineTypes.h"
#include "game/GameSetup.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

/// The .json files below `folder` (links among them, whether or not they lead to a file),
/// sorted; a folder that cannot be read (or one of its subfolders) is an error of its own, as
/// is a folder without any data file.
std::vector<std::string> FilesBelow(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) {
    problems.push_back(folder + ": /: cannot read the folder (" + ec.message() + ")");
    return found;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() != ".json") continue;
    // Everything so named but a folder is checked: one that cannot be read (a link that
    // loops or points nowhere) is reported by the check, never skipped without a word.
    std::error_code fileEc;
    if (!it->is_directory(fileEc)) found.push_back(it->path().string());
  }
  if (ec) {
    // The iterator stops at the first folder it cannot enter; say which one.
    std::string where = it == end ? folder : it->path().string();
    problems.push_back(where + ": /: cannot read the folder (" + ec.message() + ")");
  }
  std::sort(found.begin(), found.end());
  if (found.empty() && !ec)
    problems.push_back(folder + ": /: no data files (*.json) in this folder");
  return found;
}

int Validate(const Options& o) {
  std::vector<std::string> files, problems;
  for (auto& p : o.validate) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      auto found = FilesBelow(p, problems);
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(p);
    }
  }
  // A FIFO or device named on the command line would be waited on, not checked.
  std::erase_if(files, [&](const std::string& f) {
    std::string why;
    int fd = fw::files::OpenForReading(f, why);
    if (fd >= 0) ::close(fd);
    if (fd >= 0 || errno != EINVAL) return false;
    problems.push_back(f + ": /: " + why.substr(f.size() + 2));
    return true;
  });
  for (auto& line : problems) std::cout << line << "\n";
  AddPlayChecks();
  // A file that is checked on its own reports its errors once, under its own name, not again
  // inside every file that uses it.
  std::set<fs::path> checked;
  for (auto& f : files) {
    std::error_code ec;
    checked.insert(fs::weakly_canonical(f, ec));
  }
  size_t bad = 0;
  for (auto& f : files) {
    // References inside a file resolve against the asset folder it sits in, when it does.
    std::string root = o.dataDir;
    std::error_code ec;
    for (fs::path p = fs::absolute(f, ec).parent_path(); !p.empty() && p != p.root_path();
         p = p.parent_path())
      if (p.filename() == "assets") {
        root = p.string();
        break;
      }
    auto errors = Assets::ValidateFile(f, root);
    for (auto& e : errors) {
      if (e.file != f) {
        fs::path own = fs::weakly_canonical(fs::path(root) / e.file, ec);
        if (!ec && checked.count(own)) continue;
      }
      std::cout << e.ToString() << "\n";
    }
    if (!errors.empty()) ++bad;
  }
  std::cout << "validated " << files.size() << " file(s), " << bad << " with errors";
  if (!problems.empty()) std::cout << ", " << problems.size() << " folder(s) not read in full";
  std::cout << "\n";
  return bad || !problems.empty() ? 1 : 0;
}

int WriteDataFormat(const std::string& file, const std::string& text) {
  if (file == "-") {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  return WriteText(file, text) ? 0 : 1;
}

/// The files the run is asked to write, checked before anything runs: a folder, FIFO or
/// device in a report's place, a read-only report or a missing folder fail the run at once.
bool OutputsWritable(const Options& o) {
  const std::string* outputs[] = {&o.state, &o.record, &o.screenshot, &o.dataFormat, &o.dataSchema};
  for (const std::string* path : outputs) {
    bool toOutput = (path == &o.dataFormat || path == &o.dataSchema) && *path == "-";
    if (path->empty() || toOutput) continue;
    if (std::string why = files::CheckTarget(*path); !why.empty()) {
      std::cerr << "fistway: cannot write " << *path << ": " << why << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int Main(int argc, char** argv) {
  Options o;
  if (auto code = ParseOptions(argc, argv, o)) return *code;
  Log::SetLevel(o.logLevel == "warning" ? LogLevel::Warning : LogLevel::Info);
  RegisterEngineTypes();
  game::RegisterTypes();
  if (!o.validate.empty()) return Validate(o);
  if (!OutputsWritable(o)) return 1;
  if (!o.dataFormat.empty()) return WriteDataFormat(o.dataFormat, DataFormatText(o.dataDir));
  if (!o.dataSchema.empty()) return WriteDataFormat(o.dataSchema, DataSchemaText());
  try {
    if (!o.preview.empty()) return RunPreviewWindow(o);
    // Runs end on a stop signal after their frame, with their save (the preview saves nothing).
    CatchStopSignals();
    return o.headless ? RunHeadless(o) : RunDesktop(o);
  } catch (const std::exception& e) {
    std::cerr << "fistway: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace fw::app
