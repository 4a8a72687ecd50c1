// Stored settings: a JSON object of integers, replaced atomically once a frame.
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Reads errno at the moment of the call, so it must run before any other system call that could
// change it.
std::string Reason() { return std::strerror(errno); }

class FileBacking final : public PrefsBacking {
 public:
  explicit FileBacking(std::string folder) : folder_(std::move(folder)) {}

  // Missing, readable and unreadable are kept apart because Prefs::Read treats a missing file as a
  // first run but sets an unreadable one aside.
  Loaded Load() override {
    Loaded out;
    int fd = ::open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return out;
      return Unreadable(Reason());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Unreadable("not a regular file");
    }
    // This rejects a large file before any of it is read. The loop below checks again, since the
    // file may grow after fstat.
    if (size_t(st.st_size) > Prefs::kMaxBytes) {
      ::close(fd);
      return Unreadable("larger than " + std::to_string(Prefs::kMaxBytes) + " bytes");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // The reason is taken before close, which may overwrite errno.
        std::string why = Reason();
        ::close(fd);
        return Unreadable(why);
      }
      if (n == 0) break;
      text.append(buffer, size_t(n));
      if (text.size() > Prefs::kMaxBytes) {
        ::close(fd);
        return Unreadable("larger than " + std::to_string(Prefs::kMaxBytes) + " bytes");
      }
    }
    ::close(fd);
    out.state = Loaded::State::Text;
    out.text = std::move(text);
    return out;
  }

  bool Store(const std::string& text, std::string& why) override {
    std::error_code ec;
    // An error here is not examined, because a folder that could not be made shows up as a failed
    // open below.
    fs::create_directories(folder_, ec);
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces the old file in one step.
    std::string tmp = Path() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(why, "cannot write " + tmp);
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 sets no errno, so one is supplied for the message that Fail
        // builds.
        if (n == 0) errno = ENOSPC;
        // Fail reads errno, so the value from the failed call is carried across close.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Fail(why, "cannot write " + tmp, tmp);
      }
      // A write may take fewer bytes than asked. Of 300 bytes, a first write of 200 leaves the
      // loop to send the last 100.
      done += size_t(n);
    }
    // The data must be on disk before the rename makes it the stored file.
    if (::fsync(fd) != 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      return Fail(why, "cannot flush " + tmp, tmp);
    }
    if (::close(fd) != 0) return Fail(why, "cannot flush " + tmp, tmp);
    if (::rename(tmp.c_str(), Path().c_str()) != 0)
      return Fail(why, "cannot replace " + Path(), tmp);
    // Flushing the folder makes the rename itself durable. Its result does not matter to the
    // return value, as the new file is already in place.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return true;
  }

  std::optional<std::string> SetAside(std::string& why) override {
    for (int n = 1; n <= 1000; ++n) {
      std::string name = Path() + ".corrupt";
      // The first copy is prefs.json.corrupt, the second prefs.json.corrupt.2, and so on up to
      // 1000.
      if (n > 1) name.append(".").append(std::to_string(n));
      // link() refuses an existing name, so an earlier copy is never replaced.
      if (::link(Path().c_str(), name.c_str()) == 0) {
        // Link followed by unlink amounts to a move. If the old name cannot be removed, the new
        // one is dropped again, so the file stays where it was.
        if (::unlink(Path().c_str()) == 0) return name;
        why = "cannot remove " + Path() + " after copying it to " + name + ": " + Reason();
        ::unlink(name.c_str());
        return std::nullopt;
      }
      if (errno == EEXIST) continue;
      // Folders that do not link (some removable media): rename, after checking the name.
      if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV) {
        std::error_code ec;
        if (fs::exists(name, ec)) continue;
        if (::rename(Path().c_str(), name.c_str()) == 0) return name;
      }
      why = "cannot move " + Path() + " aside: " + Reason();
      return std::nullopt;
    }
    why = "cannot move " + Path() + " aside: a thousand earlier copies are in the way";
    return std::nullopt;
  }

  std::string Where() const override { return Path(); }
  bool StoresSlowly() const override { return true; }

 private:
  static Loaded Unreadable(std::string why) {
    Loaded out;
    out.state = Loaded::State::Unreadable;
    out.why = std::move(why);
    return out;
  }
  std::string Path() const { return (fs::path(folder_) / "prefs.json").string(); }
  // Returns false so that callers can return its result directly. The message is built before
  // unlink, which could change errno.
  bool Fail(std::string& why, const std::string& what, const std::string& remove = {}) {
    why = what + ": " + Reason();
    // A failed write leaves no temporary file behind (a full disk leaves a 0-byte one).
    if (!remove.empty()) ::unlink(remove.c_str());
    return false;
  }
  std::string folder_;
};

// Keeps the default StoresSlowly of false, so Prefs::Store calls it directly and no writer thread
// is started for it.
class MemoryBacking final : public PrefsBacking {
 public:
  Loaded Load() override {
    Loaded out;
    if (text_) {
      out.state = Loaded::State::Text;
      out.text = *text_;
    }
    return out;
  }
  bool Store(const std::string& text, std::string&) override {
    text_ = text;
    return true;
  }
  std::optional<std::string> SetAside(std::string&) override {
    aside_ = text_;
    text_.reset();
    return std::string("memory.corrupt");
  }
  std::string Where() const override { return "the settings in memory"; }

 private:
  std::optional<std::string> text_, aside_;
};

}  // namespace

std::unique_ptr<PrefsBacking> FilePrefsBacking(std::string folder) {
  return std::make_unique<FileBacking>(std::move(folder));
}
std::unique_ptr<PrefsBacking> MemoryPrefsBacking() { return std::make_unique<MemoryBacking>(); }

// Reading in the constructor body means every member already has its initial value and no writer
// thread exists yet.
Prefs::Prefs(std::unique_ptr<PrefsBacking> backing) : backing_(std::move(backing)) { Read(); }

Prefs::~Prefs() {
  // Waits for the last write while the writer thread is still there to do it.
  Flush();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so the writer cannot miss it between testing its condition and going
      // to sleep.
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
}

void Prefs::Read() {
  PrefsBacking::Loaded loaded = backing_->Load();
  using State = PrefsBacking::Loaded::State;
  if (loaded.state == State::None) return;
  if (loaded.state == State::Unreadable) return KeepAside("cannot read it: " + loaded.why);
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  nlohmann::json j = nlohmann::json::parse(loaded.text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return KeepAside("not a JSON object");
  // The readable keys stay: one odd value does not cost the player the level reached.
  Values good;
  std::string bad;
  for (auto& [k, v] : j.items()) {
    // Large unsigned values are refused before the conversion to signed: 18446744073709551615
    // would turn into -1 and pass the range test. A value such as 3.0 is a float and is refused
    // too.
    if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<unsigned long long>() > INT_MAX)) {
      long long n = v.get<long long>();
      if (n >= INT_MIN && n <= INT_MAX) {
        good[k] = int(n);
        continue;
      }
    }
    bad += (bad.empty() ? "'" : ", '") + k + "'";
  }
  if (!bad.empty()) {
    KeepAside("not a whole number in range: " + bad);
    // KeepAside empties values_, so the good values must be put in after it.
    values_ = std::move(good);
    // What is kept goes back to storage at the next commit.
    dirty_ = !values_.empty();
    return;
  }
  values_ = std::move(good);
  stored_ = values_;
}

// Leaves values_ empty whether or not the move succeeds. If it fails, writable_ turns false for
// the life of this store, and Commit then drops changes instead of overwriting the file.
void Prefs::KeepAside(const std::string& why) {
  values_.clear();
  std::string failure;
  if (auto name = backing_->SetAside(failure)) {
    Log::Warning("stored settings " + backing_->Where() + " unreadable (" + why + "); kept aside as " +
                 *name + ", starting from defaults");
    return;
  }
  writable_ = false;
  std::lock_guard lock(mutex_);
  failed_ = true;
  error_ = backing_->Where() + " is unreadable (" + why + ") and " + failure +
           "; it is left as it was and nothing is saved this run";
  Log::Warning("stored settings: " + error_);
}

void Prefs::Discard(const std::string& why) {
  // Flushing first puts the latest changes into the copy set aside, and leaves the writer idle so
  // that no late write recreates the file after the move.
  Flush();
  KeepAside(why);
  // Emptying values_ does not count as a change here, so nothing is written until a value is set.
  dirty_ = false;
  std::lock_guard lock(mutex_);
  stored_.clear();
}

Prefs& Prefs::Of(World& world) {
  if (Prefs* p = world.FindService<Prefs>()) return *p;
  return Open(world, MemoryPrefsBacking());
}

Prefs& Prefs::Open(World& world, std::unique_ptr<PrefsBacking> backing) {
  return world.SetService(std::make_unique<Prefs>(std::move(backing)));
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  // The map's transparent comparison finds a string_view without building a string.
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  // Setting the value already held does not mark the store changed, which spares a write.
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

// Keys must be valid UTF-8, because dump throws on anything else.
std::string Prefs::ToJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  return j.dump(2) + "\n";
}

void Prefs::Commit() {
  // Comes before the early returns, so a failure on the writer thread is logged even in a frame
  // without changes.
  ReportFailure();
  if (!dirty_) return;
  // Cleared before the outcome is known. After a failed write, the next change sends the whole
  // store again.
  dirty_ = false;
  if (!writable_) return;
  // The writer gets its own copy of the text and values, so the game may go on changing values_
  // without a lock.
  Store({ToJson(), values_});
}

void Prefs::Store(Write w) {
  if (!backing_->StoresSlowly()) {
    std::string why;
    bool ok = backing_->Store(w.text, why);
    {
      std::lock_guard lock(mutex_);
      Stored(ok, std::move(w.values), why);
    }
    ReportFailure();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // A newer snapshot replaces one not yet written: each is the whole store.
    pending_ = std::move(w);
  }
  // The thread starts with the first slow write. The snapshot is already pending, so the writer
  // finds it even if it misses the notification.
  if (!thread_.joinable()) thread_ = std::thread([this] { Writer(); });
  changed_.notify_all();
}

// The caller must hold mutex_, as these fields are shared with the writer.
void Prefs::Stored(bool ok, Values values, const std::string& why) {
  // The last write decides: a disk that filled up and was cleared again has it all.
  if (ok) {
    stored_ = std::move(values);
    failed_ = false;
    error_.clear();
  } else {
    failed_ = true;
    error_ = why;
    unreported_ = why;
  }
}

void Prefs::ReportFailure() {
  std::string why;
  {
    std::lock_guard lock(mutex_);
    // The swap empties unreported_, so a failure is logged once, and logging happens after the
    // lock is released.
    why.swap(unreported_);
  }
  // Logged here, on the thread that runs the game, not on the writer's.
  if (!why.empty()) Log::Warning("stored settings: " + why);
}

void Prefs::Writer() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || pending_; });
    // Testing pending_ rather than stop_ lets a snapshot that is still waiting be written before
    // the thread ends.
    if (!pending_) return;
    Write w = std::move(*pending_);
    pending_.reset();
    // During the write pending_ is already empty, so busy_ is what keeps Flush waiting.
    busy_ = true;
    // The lock is released for the slow write, so Commit can leave a newer snapshot meanwhile.
    lock.unlock();
    std::string why;
    bool ok = backing_->Store(w.text, why);
    lock.lock();
    busy_ = false;
    Stored(ok, std::move(w.values), why);
    changed_.notify_all();
  }
}

bool Prefs::Flush() {
  Commit();
  std::unique_lock lock(mutex_);
  // Returns at once when no write is waiting or running, including when no writer thread was ever
  // started.
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
  bool ok = !failed_ && writable_;
  lock.unlock();
  ReportFailure();
  return ok;
}

bool Prefs::saved() const {
  std::lock_guard lock(mutex_);
  return !failed_ && writable_;
}

std::string Prefs::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// Returns a copy, since the writer may replace stored_ once the lock is released.
Prefs::Values Prefs::stored() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

}  // namespace fw
