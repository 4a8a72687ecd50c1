// The replay reader on any text: a record is either refused with a line and a reason, or
// read whole and fed to the input state frame by frame.
#include <algorithm>
#include <sstream>

#include "app/InputRecord.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input stays in memory: a file per run would be left behind by every process.
  static const std::string path = "fuzz/input.rec";
  std::istringstream in(fw::fuzz::Text(data, size));
  fw::app::InputReplay replay;
  std::string error;
  if (!replay.Read(in, path, error)) {
    if (error.rfind(path, 0) != 0) fw::fuzz::Broken("a refusal that does not name the file");
    return 0;
  }
  if (replay.endFrame() < replay.lastFrame() || replay.endFrame() < 0)
    fw::fuzz::Broken("a replay that ends before its last event");
  fw::InputState input;
  // The frames that hold events, and at most a few hundred of them: the cost is the reader's.
  long long end = std::min<long long>(replay.lastFrame(), 300);
  for (long long frame = 1; frame <= end; ++frame) {
    replay.Feed(frame, input);
    input.BeginFrame(frame);
  }
  return 0;
}
