// The attribution layer's instances, key masking and the append-only record of connects.
#include "engine/attribution/Attribution.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw::attribution {

/// A world's attribution: its instances by key (the map owns them, so the references handed
/// out stay valid) and its record folder.
struct AttributionState {
  // Instances by key: the map owns them, so the references handed out stay valid.
  std::map<std::string, std::unique_ptr<Attribution>, std::less<>> instances;
  std::string folder;
};

namespace {

std::string UtcNow() {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  // The stamp takes 20 characters plus a terminator, so it fits.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

Attribution& Attribution::SharedInstance(World& world, std::string_view apiKey) {
  AttributionState& state = world.Service<AttributionState>();
  auto& map = state.instances;
  auto it = map.find(apiKey);
  if (it == map.end())
    it = map.emplace(std::string(apiKey),
                     std::unique_ptr<Attribution>(new Attribution(state, apiKey)))
             .first;
  return *it->second;
}

Attribution::Attribution(const AttributionState& state, std::string_view apiKey)
    : state_(state), masked_(MaskKey(apiKey)) {
  if (!IsWellFormedKey(apiKey))
    Log::Warning("attribution key " + masked_ +
                 " is not 32 capital letters or digits; check the services settings");
}

void Attribution::SetRecordFolder(World& world, std::string folder) {
  world.Service<AttributionState>().folder = std::move(folder);
}
const std::string& Attribution::RecordFolder(World& world) {
  return world.Service<AttributionState>().folder;
}

// A 12-character key shows 8 stars and its last 4 characters; an 8-character key shows 8 stars.
// The length is kept, and an empty key gives an empty string.
std::string Attribution::MaskKey(std::string_view key) {
  constexpr size_t kShown = 4, kShortest = 9;
  std::string out(key.size(), '*');
  if (key.size() >= kShortest)
    out.replace(key.size() - kShown, kShown, key.substr(key.size() - kShown));
  return out;
}

bool Attribution::IsWellFormedKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void Attribution::Connect() {
  ++connects_;
  std::string line = UtcNow() + " connect " + std::to_string(connects_) + " key " + masked_;
  Log::Info("Attribution connect " + std::to_string(connects_) + " (key " + masked_ + ")");
  Record(line);
}

bool Attribution::Record(const std::string& line) const {
  const std::string& folder = state_.folder;
  if (folder.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path file = fs::path(folder) / kRecordFile;
  // Append only: earlier lines are never rewritten, so a crash can at worst cut the last line.
  // A FIFO or device in the log's place is refused, never waited on or written to.
  std::string why;
  int fd = files::OpenForAppending(file.string(), why);
  if (fd < 0) {
    Log::Warning("attribution: " + why);
    return false;
  }
  bool ok = files::WriteAll(fd, line + '\n');
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    Log::Warning("attribution: cannot append to " + file.string());
    return false;
  }
  return true;
}

}  // namespace fw::attribution
