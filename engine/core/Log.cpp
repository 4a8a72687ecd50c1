// Debug log over spdlog: one stderr sink, plus whatever captures are listening.
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace fw {
namespace {
// Passes each log line to the listening captures first, then, if the level and quiet settings
// allow, to a stderr logger. One state object, built on first use, holds the logger, both settings
// and the capture list, which LogCapture objects join when constructed and leave when destroyed.
// No lock guards it and the sink is spdlog's single-threaded kind, so logging and captures belong
// on one thread at a time.
struct LogState {
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
  LogLevel level = LogLevel::Info;
  bool quiet = false;
  LogState() {
    logger = std::make_shared<spdlog::logger>("fistway",
                                              std::make_shared<spdlog::sinks::stderr_sink_st>());
    // Prints the bare message, so the "warning: " prefix added in LogWrite is what tells the
    // levels apart.
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::info);
  }
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void LogWrite(LogLevel level, std::string_view text) {
  LogState& s = State();
  for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
  if (s.quiet || level < s.level) return;
  if (level == LogLevel::Warning)
    s.logger->warn("warning: {}", text);
  else
    s.logger->info("{}", text);
}

namespace Log {
void Info(std::string_view text) {
  LogWrite(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  LogWrite(LogLevel::Warning, text);
}
void SetLevel(LogLevel level) {
  State().level = level;
}
void SetQuiet(bool quiet) {
  State().quiet = quiet;
}
}  // namespace Log

LogCapture::LogCapture() {
  State().captures.push_back(this);
}
LogCapture::~LogCapture() {
  auto& v = State().captures;
  // The list holds raw pointers; one left behind would have LogWrite append to a dead object.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::warnings() const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == LogLevel::Warning) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view needle) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(needle) != std::string::npos; });
}

}  // namespace fw
