// The debug log: information and warnings, to standard error, and capturable by tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class LogLevel { Info, Warning };

namespace Log {
/// Writes one line at information level.
void Info(std::string_view text);
/// Writes one line at warning level.
void Warning(std::string_view text);
/// Lines below `level` are dropped from standard error (captures still see them).
void SetLevel(LogLevel level);
/// Silences standard error entirely (tests); captures still see every line.
void SetQuiet(bool quiet);
}  // namespace Log

/// Collects every log line written while it lives, in order (tests read them back).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<Line>& lines() const { return lines_; }
  /// Texts only, optionally of one level.
  std::vector<std::string> texts() const;
  std::vector<std::string> warnings() const;
  bool Contains(std::string_view needle) const;
  void Clear() { lines_.clear(); }

 private:
  friend void LogWrite(LogLevel, std::string_view);
  std::vector<Line> lines_;
};

void LogWrite(LogLevel level, std::string_view text);

}  // namespace fw
