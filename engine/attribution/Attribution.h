// Our install-attribution layer: a shared instance per account key whose connect reports an
// app start or a return to the foreground. Each connect is recorded as one line appended to
// attribution.log in the save folder. The instances and the record folder are the world's:
// two worlds alive at once keep their own.
//
// The key is an account secret: it is never written or logged in the clear, only masked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace fw {
class World;
}

namespace fw::attribution {

struct AttributionState;

class Attribution {
 public:
  /// The instance of `world` for `apiKey`, made on first use and kept as long as the world.
  static Attribution& SharedInstance(World& world, std::string_view apiKey);

  /// Where `world`'s connects are recorded: attribution.log inside `folder` (made if missing).
  /// The app passes its save folder at start; empty (the default) records to no file.
  static void SetRecordFolder(World& world, std::string folder);
  static const std::string& RecordFolder(World& world);
  /// The record file's name inside the folder; fixed, never taken from input.
  static constexpr const char* kRecordFile = "attribution.log";

  /// `key` with all but its last four characters replaced by '*'; a key of eight characters or
  /// fewer is masked entirely, since four of them would give too much away.
  static std::string MaskKey(std::string_view key);
  /// A key the service accepts: 32 characters, each a capital letter or a digit.
  static bool IsWellFormedKey(std::string_view key);

  /// Reports the app's start or its return; appends one line to the record file.
  void Connect();
  /// Connects made through this instance.
  int connectCount() const { return connects_; }
  /// The key, masked, for logs and records.
  const std::string& maskedKey() const { return masked_; }

  Attribution(const Attribution&) = delete;
  Attribution& operator=(const Attribution&) = delete;

 private:
  friend struct AttributionState;
  Attribution(const AttributionState& state, std::string_view apiKey);
  bool Record(const std::string& line) const;

  const AttributionState& state_;
  std::string masked_;
  int connects_ = 0;
};

}  // namespace fw::attribution
