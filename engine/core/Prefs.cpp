// Stored settings: a JSON object of integers, replaced atomically once a frame.
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

std::string Reason() {
  return std::strerror(errno);
}

class FileBacking final : public PrefsBacking {
 public:
  explicit FileBacking(std::string folder) : folder_(std::move(folder)) {}
  ~FileBacking() override { Unlock(); }

  Loaded Load() override {
    Loaded out;
    std::string why;
    // Never waits: a FIFO in the file's place is refused, not read.
    int fd = files::OpenForReading(Path(), why);
    if (fd < 0) {
      if (errno == ENOENT) return out;
      return Unreadable(errno == EINVAL ? "not a regular file" : Reason());
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && size_t(st.st_size) > Prefs::kMaxBytes) {
      ::close(fd);
      return Unreadable("larger than " + std::to_string(Prefs::kMaxBytes) + " bytes");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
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
    fs::create_directories(folder_, ec);
    // A temporary file of this copy's own, renamed over prefs.json.
    return files::ReplaceFile(Path(), text, why, 0644);
  }

  bool Lock(std::string& why) override {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string path = Path() + ".lock";
    lock_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (lock_ < 0) {
      why = "cannot open the lock " + path + ": " + Reason();
      return false;
    }
    struct stat st {};
    if (::fstat(lock_, &st) != 0 || !S_ISREG(st.st_mode)) {
      why = path + " is not a regular file (" + files::KindOf(st.st_mode) +
            "); cannot lock the store";
      Unlock();
      return false;
    }
    // Another copy holds it for one read and write (milliseconds); one that holds it for
    // seconds is stopped or stuck, and this write fails rather than hang the game's exit.
    for (int waited = 0;; waited += 10) {
      if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
        RemoveLeftovers();
        return true;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A file system without locks: the merge still keeps other copies' keys, unlocked.
        return true;
      }
      if (waited >= kLockWaitMs) {
        why = "another copy of the game has held " + path + " for " +
              std::to_string(kLockWaitMs / 1000) + " s";
        Unlock();
        return false;
      }
      ::usleep(10000);
    }
  }

  void Unlock() override {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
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
  static constexpr int kLockWaitMs = 10000;

  static Loaded Unreadable(std::string why) {
    Loaded out;
    out.state = Loaded::State::Unreadable;
    out.why = std::move(why);
    return out;
  }
  std::string Path() const { return (fs::path(folder_) / "prefs.json").string(); }

  /// The temporary files of copies killed while they wrote. Every copy writes only while it
  /// holds the lock, so under it no such file can be in use.
  void RemoveLeftovers() {
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      // "prefs.json." + 8 hex digits + ".tmp", as files::CreateTemporary names them.
      if (name.size() != 23 || name.compare(0, 11, "prefs.json.") != 0 ||
          name.compare(19, 4, ".tmp") != 0)
        continue;
      if (name.find_first_not_of("0123456789abcdef", 11) != 19) continue;
      std::error_code fileEc;
      if (it->is_regular_file(fileEc)) fs::remove(it->path(), fileEc);
    }
  }

  std::string folder_;
  int lock_ = -1;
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
std::unique_ptr<PrefsBacking> MemoryPrefsBacking() {
  return std::make_unique<MemoryBacking>();
}

Prefs::Prefs(std::unique_ptr<PrefsBacking> backing, Keys highest)
    : backing_(std::move(backing)), highest_(std::move(highest)) {
  Read();
}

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

namespace {

enum class Parsed { Ok, BadValues, NotAnObject };

/// The integer values of a stored text; `bad` names the keys whose values are not whole
/// numbers in range.
Parsed Parse(const std::string& text, Prefs::Values& good, std::string& bad) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Parsed::NotAnObject;
  for (auto& [k, v] : j.items()) {
    if (v.is_number_integer() &&
        !(v.is_number_unsigned() && v.get<unsigned long long>() > INT_MAX)) {
      long long n = v.get<long long>();
      if (n >= INT_MIN && n <= INT_MAX) {
        good[k] = int(n);
        continue;
      }
    }
    bad += (bad.empty() ? "'" : ", '") + k + "'";
  }
  return bad.empty() ? Parsed::Ok : Parsed::BadValues;
}

int ValueOr(const Prefs::Values& values, std::string_view key, int fallback) {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

}  // namespace

void Prefs::Read() {
  PrefsBacking::Loaded loaded = backing_->Load();
  using State = PrefsBacking::Loaded::State;
  if (loaded.state == State::None) return;
  if (loaded.state == State::Unreadable) return KeepAside("cannot read it: " + loaded.why);
  // The readable keys stay: one odd value does not cost the player the level reached.
  Values good;
  std::string bad;
  switch (Parse(loaded.text, good, bad)) {
    case Parsed::NotAnObject:
      return KeepAside("not a JSON object");
    case Parsed::BadValues:
      KeepAside("not a whole number in range: " + bad);
      if (!writable_) return;
      // What is kept goes back to storage at the next commit.
      for (auto& [k, v] : good) changes_.keys[k].value = v;
      values_ = std::move(good);
      return;
    case Parsed::Ok:
      values_ = std::move(good);
      stored_ = values_;
      return;
  }
}

std::optional<Prefs::Values> Prefs::SetAsideOrClear(const std::string& why, std::string& note) {
  std::string failure;
  if (auto name = backing_->SetAside(failure)) {
    note = "stored settings " + backing_->Where() + " unreadable (" + why + "); kept aside as " +
           *name + ", starting from defaults";
    return Values{};
  }
  std::string clearFailure;
  if (auto kept = backing_->Clear(highest_, clearFailure)) {
    std::string names;
    for (auto& [k, v] : *kept) names += (names.empty() ? "" : ", ") + k + " " + std::to_string(v);
    note = "stored settings " + backing_->Where() + " unreadable (" + why + ") and " + failure +
           "; cleared, keeping " + (names.empty() ? std::string("no progress") : names);
    return kept;
  }
  note = backing_->Where() + " is unreadable (" + why + ") and " + failure +
         "; it is left as it was and nothing is saved this run";
  return std::nullopt;
}

void Prefs::KeepAside(const std::string& why) {
  values_.clear();
  std::string note;
  std::optional<Values> kept = SetAsideOrClear(why, note);
  readProblem_ = note;
  if (kept) {
    Log::Warning(note);
    for (auto& [k, v] : *kept) changes_.keys[k].value = v;
    values_ = std::move(*kept);
    return;
  }
  writable_ = false;
  std::lock_guard lock(mutex_);
  failed_ = true;
  error_ = note;
  Log::Warning("stored settings: " + error_);
}

void Prefs::Discard(const std::string& why) {
  Flush();
  changes_ = {};
  KeepAside(why);
  std::lock_guard lock(mutex_);
  stored_.clear();
}

Prefs& Prefs::Of(World& world) {
  if (Prefs* p = world.FindService<Prefs>()) return *p;
  return Open(world, MemoryPrefsBacking());
}

Prefs& Prefs::Open(World& world, std::unique_ptr<PrefsBacking> backing, Keys highest) {
  return world.SetService(std::make_unique<Prefs>(std::move(backing), std::move(highest)));
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  return ValueOr(values_, key, fallback);
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  // A deletion before it in the same write stays: the value then replaces a higher one.
  changes_.keys[std::string(key)].value = value;
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changes_.keys[std::string(key)] = {std::nullopt, true};
}

void Prefs::DeleteAll() {
  values_.clear();
  changes_ = {};
  changes_.clearAll = true;
}

std::string Prefs::Text(const Values& values) {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values) j[k] = v;
  // Compact: a store near the reader's limit never grows past it by being rewritten.
  return j.dump() + "\n";
}

std::string Prefs::ToJson() const {
  return Text(values_);
}

void Prefs::Changes::Then(Changes later) {
  if (later.clearAll) {
    *this = std::move(later);
    return;
  }
  for (auto& [k, c] : later.keys) {
    Change& mine = keys[k];
    bool replace = mine.replace || c.replace;
    mine = c;
    mine.replace = replace;
  }
}

Prefs::Values Prefs::Merge(const Values& base, const Changes& c) const {
  Values out = c.clearAll ? Values{} : base;
  bool lowered = false;
  if (c.clearAll)
    for (auto& k : highest_) lowered = lowered || base.count(k) > 0;
  for (auto& [k, change] : c.keys) {
    bool high = highest_.count(k) > 0;
    auto it = out.find(k);
    if (!change.value) {
      if (it == out.end()) continue;
      lowered = lowered || high;
      out.erase(it);
      continue;
    }
    if (it == out.end()) {
      out.emplace(k, *change.value);
    } else if (high && !change.replace) {
      // Another copy may have gone further: progress never goes back through this write.
      it->second = std::max(it->second, *change.value);
    } else if (KeptLowest(k) && !change.replace && it->second > 0 && *change.value > 0) {
      // Another copy may have done better: a best time never gets worse through this write.
      it->second = std::min(it->second, *change.value);
    } else {
      lowered = lowered || (high && *change.value < it->second);
      it->second = *change.value;
    }
  }
  if (lowered) out[kResetsKey] = ValueOr(base, kResetsKey, 0) + 1;
  return out;
}

bool Prefs::Save(const Changes& c, Values& result, std::string& why, std::string& note) {
  if (!backing_->Lock(why)) return false;
  struct Unlocked {
    PrefsBacking& b;
    ~Unlocked() { b.Unlock(); }
  } unlock{*backing_};
  PrefsBacking::Loaded now = backing_->Load();
  using State = PrefsBacking::Loaded::State;
  Values base;
  bool rewrite = now.state != State::Text;
  std::string unreadable;
  if (now.state == State::Unreadable) unreadable = "cannot read it: " + now.why;
  if (now.state == State::Text) {
    std::string bad;
    switch (Parse(now.text, base, bad)) {
      case Parsed::Ok:
        break;
      case Parsed::NotAnObject:
        base.clear();
        unreadable = "not a JSON object";
        break;
      case Parsed::BadValues:
        unreadable = "not a whole number in range: " + bad;
        break;
    }
  }
  if (!unreadable.empty()) {
    // Spoilt since it was read (by hand, or by another program): set aside as at start.
    Values good = std::move(base);
    std::optional<Values> kept = SetAsideOrClear(unreadable, note);
    if (!kept) {
      why = note;
      return false;
    }
    base = kept->empty() ? good : *kept;
    rewrite = true;
  }
  Values merged = Merge(base, c);
  if (!rewrite && merged == base) {
    result = std::move(merged);
    return true;
  }
  std::string text = Text(merged);
  if (text.size() > kMaxBytes) {
    why = backing_->Where() + " would grow past " + std::to_string(kMaxBytes) +
          " bytes, more than a start reads; it is left as it was";
    return false;
  }
  if (!backing_->Store(text, why)) return false;
  result = std::move(merged);
  return true;
}

void Prefs::Commit() {
  CommitChanges(false);
}

void Prefs::CommitChanges(bool retry) {
  ReportFailure();
  bool carried = false;
  {
    std::lock_guard lock(mutex_);
    carried = retry && !unsaved_.empty();
  }
  if (changes_.empty() && !carried) return;
  Changes c = std::move(changes_);
  changes_ = {};
  if (!writable_) return;
  Store(std::move(c));
}

void Prefs::Reconcile() {
  Flush();
  PrefsBacking::Loaded now = backing_->Load();
  if (now.state != PrefsBacking::Loaded::State::Text) return;
  Values theirs;
  std::string bad;
  if (Parse(now.text, theirs, bad) == Parsed::NotAnObject) return;
  Changes back;
  {
    std::lock_guard lock(mutex_);
    // A reset made elsewhere is taken as it is: the lower progress is what the player asked for.
    if (ValueOr(theirs, kResetsKey, 0) > ValueOr(stored_, kResetsKey, 0)) {
      stored_ = theirs;
      return;
    }
    for (auto& k : highest_) {
      auto mine = stored_.find(k);
      if (mine != stored_.end() && ValueOr(theirs, k, INT_MIN) < mine->second)
        back.keys[k].value = mine->second;
    }
    // A best time works the other way: a slower (or missing) one in their write is taken back.
    for (auto& [k, mine] : stored_) {
      if (!KeptLowest(k) || mine <= 0) continue;
      int their = ValueOr(theirs, k, 0);
      if (their <= 0 || their > mine) back.keys[k].value = mine;
    }
    if (back.empty()) {
      stored_ = theirs;
      return;
    }
  }
  if (writable_) Store(std::move(back));
}

void Prefs::Store(Changes c) {
  if (!backing_->StoresSlowly()) {
    {
      std::lock_guard lock(mutex_);
      Changes all = std::move(unsaved_);
      unsaved_ = {};
      all.Then(std::move(c));
      c = std::move(all);
    }
    Values result;
    std::string why, note;
    bool ok = Save(c, result, why, note);
    {
      std::lock_guard lock(mutex_);
      Stored(ok, std::move(c), std::move(result), why, note);
    }
    ReportFailure();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Changes not yet written gather into one write, the later ones winning.
    if (pending_) {
      pending_->Then(std::move(c));
    } else {
      pending_ = std::move(unsaved_);
      unsaved_ = {};
      pending_->Then(std::move(c));
    }
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Writer(); });
  changed_.notify_all();
}

void Prefs::Stored(bool ok, Changes c, Values values, const std::string& why,
                   const std::string& note) {
  if (!note.empty()) notes_ += (notes_.empty() ? "" : "\n") + note;
  if (ok) {
    stored_ = std::move(values);
    failed_ = false;
    error_.clear();
  } else {
    // Kept for the next write, in front of any changes made since: a disk that filled up and
    // was cleared again gets them all.
    if (pending_) {
      c.Then(std::move(*pending_));
      pending_ = std::move(c);
    } else {
      unsaved_ = std::move(c);
    }
    failed_ = true;
    error_ = why;
    unreported_ = why;
  }
}

void Prefs::ReportFailure() {
  std::string why, notes;
  {
    std::lock_guard lock(mutex_);
    why.swap(unreported_);
    notes.swap(notes_);
  }
  // Logged here, on the thread that runs the game, not on the writer's.
  if (!notes.empty()) Log::Warning(notes);
  if (!why.empty()) Log::Warning("stored settings: " + why);
}

void Prefs::Writer() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || pending_; });
    if (!pending_) return;
    Changes c = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    lock.unlock();
    Values result;
    std::string why, note;
    bool ok = Save(c, result, why, note);
    lock.lock();
    busy_ = false;
    Stored(ok, std::move(c), std::move(result), why, note);
    changed_.notify_all();
  }
}

bool Prefs::Flush() {
  CommitChanges(true);
  std::unique_lock lock(mutex_);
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
