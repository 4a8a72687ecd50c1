// Stored settings: integer values under string keys, kept in prefs.json of the save folder.
//
// Changes collect in memory and are committed once a frame, all together, as one atomic write
// (temporary file, flush, rename), so a kill at any moment leaves either the old or the new
// file and never half of a win. On the desktop the write, with its fsync, runs on a thread of
// its own, off the frame; Flush waits for it, and the store flushes before it goes away.
//
// An unreadable file is reported, set aside under a name no earlier copy holds
// (prefs.json.corrupt, prefs.json.corrupt.2, ...), and the game goes on from defaults, keeping
// the readable integer values of a file that had a few bad ones. If it cannot be set aside it
// is left alone and nothing is saved this run, so progress is never overwritten.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fw {

class World;

/// Where the stored text lives: a file on the desktop, local storage in a browser.
class PrefsBacking {
 public:
  struct Loaded {
    enum class State { None, Text, Unreadable };
    State state = State::None;
    std::string text;  // State::Text
    std::string why;   // State::Unreadable
  };
  virtual ~PrefsBacking() = default;
  /// The stored text; nothing stored yet; or why it cannot be read (which is not "nothing":
  /// a file we cannot read may hold a player's progress).
  virtual Loaded Load() = 0;
  /// Replaces the stored text as one step; false (and `why`) if it could not.
  virtual bool Store(const std::string& text, std::string& why) = 0;
  /// Moves the stored text aside for a person to look at, never over an earlier copy; the
  /// name it is kept under, or nothing (and `why`) if it could not be moved.
  virtual std::optional<std::string> SetAside(std::string& why) = 0;
  /// The stored text's name for messages ("DIR/prefs.json").
  virtual std::string Where() const = 0;
  /// Store is slow enough (an fsync) to run off the frame, on a thread of its own.
  virtual bool StoresSlowly() const { return false; }
};

/// prefs.json in a folder (created if missing).
std::unique_ptr<PrefsBacking> FilePrefsBacking(std::string folder);
/// Nothing stored (tests, or no save folder).
std::unique_ptr<PrefsBacking> MemoryPrefsBacking();

class Prefs {
 public:
  using Values = std::map<std::string, int, std::less<>>;
  /// Largest stored text read, in bytes; a larger one is unreadable (a dozen keys need 200).
  static constexpr size_t kMaxBytes = 1u << 20;

  explicit Prefs(std::unique_ptr<PrefsBacking> backing);
  /// Flushes what is not yet stored.
  ~Prefs();

  /// The store of `world` (memory-backed until the program opens one with Open).
  static Prefs& Of(World& world);
  /// Gives `world` a store kept on `backing`, in place of the one it had.
  static Prefs& Open(World& world, std::unique_ptr<PrefsBacking> backing);

  int GetInt(std::string_view key, int fallback = 0) const;
  /// Changes the value now; it is stored at the next Commit.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const Values& values() const { return values_; }
  /// The stored text of the current values (one JSON object of integers).
  std::string ToJson() const;

  /// Hands every change since the last commit to storage as one write; returns at once (the
  /// desktop's write runs on its own thread). The run loop calls it after every frame.
  void Commit();
  /// Commits and waits until the writes are done; false if any write of this store failed
  /// (see error()).
  bool Flush();
  /// Every write so far reached storage (after Flush: all of them).
  bool saved() const;
  /// Why the last write failed, naming the stored file; empty while all went well.
  std::string error() const;
  /// The values as storage last took them: what a report may claim is saved.
  Values stored() const;
  /// Treats what is stored as unreadable (progress out of range, say): reports `why`, sets
  /// the stored text aside and starts from defaults.
  void Discard(const std::string& why);

 private:
  struct Write {
    std::string text;
    Values values;
  };
  void Read();
  void KeepAside(const std::string& why);
  void Store(Write w);
  void Stored(bool ok, Values values, const std::string& why);
  void ReportFailure();
  void Writer();

  std::unique_ptr<PrefsBacking> backing_;
  Values values_;
  bool dirty_ = false;
  /// False once an unreadable text could not be moved aside: it is left for the player.
  bool writable_ = true;

  // Shared with the writer thread.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Write> pending_;
  bool busy_ = false, stop_ = false, failed_ = false;
  std::string error_, unreported_;
  Values stored_;
  std::thread thread_;
};

}  // namespace fw
