// Stored settings: a JSON object of integers, replaced atomically on every change.
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class FileBacking final : public PrefsBacking {
 public:
  explicit FileBacking(std::string folder) : folder_(std::move(folder)) {}

  std::optional<std::string> Load() override {
    std::ifstream in(Path(), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  bool Store(const std::string& text) override {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string tmp = Path() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("cannot write " + tmp);
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fd);
        return Fail("cannot write " + tmp);
      }
      done += size_t(n);
    }
    // The data must be on disk before the rename makes it the stored file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) return Fail("cannot flush " + tmp);
    if (::rename(tmp.c_str(), Path().c_str()) != 0) return Fail("cannot replace " + Path());
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return true;
  }

  void SetAside(const std::string&) override {
    std::error_code ec;
    fs::rename(Path(), Path() + ".corrupt", ec);
  }

 private:
  std::string Path() const { return (fs::path(folder_) / "prefs.json").string(); }
  bool Fail(const std::string& what) {
    Log::Warning("stored settings: " + what + ": " + std::strerror(errno));
    return false;
  }
  std::string folder_;
};

class MemoryBacking final : public PrefsBacking {
 public:
  std::optional<std::string> Load() override { return text_; }
  bool Store(const std::string& text) override {
    text_ = text;
    return true;
  }
  void SetAside(const std::string&) override { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

}  // namespace

std::unique_ptr<PrefsBacking> FilePrefsBacking(std::string folder) {
  return std::make_unique<FileBacking>(std::move(folder));
}
std::unique_ptr<PrefsBacking> MemoryPrefsBacking() { return std::make_unique<MemoryBacking>(); }

Prefs::Prefs(std::unique_ptr<PrefsBacking> backing) : backing_(std::move(backing)) {
  auto text = backing_->Load();
  if (!text) return;
  auto fail = [&](const std::string& why) {
    Log::Warning("stored settings unreadable (" + why +
                 "); kept aside as prefs.json.corrupt, starting from defaults");
    backing_->SetAside(*text);
    values_.clear();
  };
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    fail("not a JSON object");
    return;
  }
  for (auto& [k, v] : j.items()) {
    if (!v.is_number_integer()) {
      fail("value of '" + k + "' is not an integer");
      return;
    }
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) {
      fail("value of '" + k + "' is out of range");
      return;
    }
    values_[k] = int(n);
  }
}

Prefs& Prefs::Of(World& world) {
  if (Prefs* p = world.FindService<Prefs>()) return *p;
  return Open(world, MemoryPrefsBacking());
}

Prefs& Prefs::Open(World& world, std::unique_ptr<PrefsBacking> backing) {
  return world.SetService(std::make_unique<Prefs>(std::move(backing)));
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  Write();
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Write();
}

void Prefs::DeleteAll() {
  values_.clear();
  Write();
}

std::string Prefs::ToJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  return j.dump(2) + "\n";
}

void Prefs::Write() { backing_->Store(ToJson()); }

}  // namespace fw
