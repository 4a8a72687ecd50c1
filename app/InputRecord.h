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

/// Where a run starts: the header of its record, which a replay must match to play the same.
struct RecordStart {
  unsigned long long seed = 1;
  /// The level number the run starts on; 0 in a record made before records said.
  int level = 0;
  /// The stored progress keys as the run read them (absent keys are absent).
  std::map<std::string, int, std::less<>> progress;
  bool hasProgress = false;
  /// The program that made the record: its version text and kind ("desktop" or "web"); empty
  /// in a record made before records said.
  std::string buildVersion, buildKind;
  /// The screen the run was played on, in pixels, and its pixels per point: touches are in
  /// pixels, so the same input on another screen plays another run. 0 in a record that does
  /// not say.
  int screenWidth = 0, screenHeight = 0;
  float pixelsPerPoint = 0;
  bool hasScreen() const { return screenWidth > 0 && screenHeight > 0; }
};

/// Writes every applied input event with its frame number into a temporary file beside the
/// record, each line flushed, so a run that is killed still leaves what happened up to then
/// (in RECORD.XXXXXXXX.tmp); End renames it over the record, which until then is as it was.
class InputRecorder {
 public:
  InputRecorder(const std::string& path, const RecordStart& start);
  /// Removes the temporary file of a record that was never ended.
  ~InputRecorder();
  bool ok() const { return bool(out_) && error_.empty(); }
  /// Why the record could not be written, naming the file.
  const std::string& error() const { return error_; }
  void Write(long long frame, const InputEvent& e);
  /// Marks the frame the run ended on, so a replay stops there too, and puts the record in
  /// place; false (see error()) if it could not.
  bool End(long long frames);
  /// The record as a file to send: what was written up to now, ended at `frames` (or at its
  /// last event's frame, if later) if the run has not ended yet, so it replays up to there;
  /// empty if it cannot be read.
  std::string Text(long long frames) const;

 private:
  std::string path_, tmp_, error_;
  std::ofstream out_;
  bool ended_ = false;
  long long lastFrame_ = 0;  // of the last event written
};

/// What differs between where a record started and where this run starts ("level 1 here, level
/// 5 in the record"), or empty when both start alike. A record that does not say is not
/// compared on that point.
std::string StartDifference(const RecordStart& recorded, const RecordStart& here);

/// "recorded on a 1080x1920 screen (3 pixels a point), this one is a 540x960 screen (1 pixel a
/// point)" when the record names a screen other than `here`'s, or empty.
std::string ScreenDifference(const RecordStart& recorded, const RecordStart& here);

/// What the record says of the program that made it, for a person: "fistway 0.1.0 (web)";
/// empty for a record that does not say.
std::string BuildText(const RecordStart& start);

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
  unsigned long long seed() const { return start_.seed; }
  const RecordStart& start() const { return start_; }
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
  /// The longest build version or kind text, and the largest screen side in pixels.
  static constexpr size_t kMaxNameBytes = 200;
  static constexpr long long kMaxScreenSide = 16384;

 private:
  static bool Frame(const nlohmann::json& j, long long& out);
  static std::string MaxFrameText();
  std::map<long long, std::vector<InputEvent>> events_;
  RecordStart start_;
  std::optional<long long> end_;
};

}  // namespace fw::app
