// --record and --replay: the input of a run, frame by frame, as JSON lines. With the same seed
// and data a replay feeds the game exactly what the recorded run saw, and stops where it stopped.
#pragma once

#include <fstream>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace fw::app {

/// Writes every applied input event with its frame number; each line is flushed, so a run that
/// is killed still leaves a usable record of what happened up to then.
class InputRecorder {
 public:
  InputRecorder(const std::string& path, unsigned long long seed);
  bool ok() const { return bool(out_); }
  void Write(long long frame, const InputEvent& e);
  /// Marks the frame the run ended on, so a replay stops there too.
  void End(long long frames);

 private:
  std::ofstream out_;
};

/// Feeds recorded events back in before the frame they belong to.
class InputReplay {
 public:
  /// Reads `path`; on a bad file `error` says what and where.
  bool Load(const std::string& path, std::string& error);
  /// Reads a record from `in` with the limits of one line, event and finger count that Load
  /// keeps; `name` stands for the file in `error`.
  bool Read(std::istream& in, const std::string& name, std::string& error);
  /// Pushes the events recorded for `frame` into `input`.
  void Feed(long long frame, InputState& input) const;
  unsigned long long seed() const { return seed_; }
  long long lastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }
  /// The frame to stop after: where the recorded run ended, or, for a record cut short (the
  /// run was killed), a second past its last event so that event's effect is seen.
  long long endFrame() const { return end_ ? *end_ : lastFrame() + kTailFrames; }

  static constexpr long long kTailFrames = 60;
  /// Limits of what a record may hold: a frame number (about 190 days at 60 frames a second),
  /// the file, one line, the events, and the fingers down at once (no hand has 3,000).
  static constexpr long long kMaxFrame = 1000000000;
  static constexpr size_t kMaxFileBytes = size_t(512) << 20;
  static constexpr size_t kMaxLineBytes = 4096;
  static constexpr size_t kMaxEvents = 10000000;
  static constexpr size_t kMaxFingers = 20;

 private:
  static bool Frame(const nlohmann::json& j, long long& out);
  static std::string MaxFrameText();
  std::map<long long, std::vector<InputEvent>> events_;
  unsigned long long seed_ = 1;
  std::optional<long long> end_;
};

}  // namespace fw::app
