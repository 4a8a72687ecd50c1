// Stored settings: integer values under string keys, kept in prefs.json of the save folder.
//
// Changes collect in memory and are committed once a frame, all together, as one atomic write
// (temporary file, flush, rename), so a kill at any moment leaves either the old or the new
// file and never half of a win. On the desktop the write, with its fsync, runs on a thread of
// its own, off the frame; Flush waits for it, and the store flushes before it goes away.
//
// Several copies of the game may share one save folder (two windows, a test beside a player's
// game): a write holds a lock on prefs.json.lock, reads the file again and changes only the
// keys this copy changed, so what another copy stored meanwhile stays. Keys named as highest
// (the level reached) only grow through such a merge: a copy left on level 1 that
// quits after another one won twenty levels keeps the twenty. Every other key takes the last
// change. Lowering a kept-highest key on purpose (DeleteKey, DeleteAll) counts one more reset
// under kResetsKey, which tells the browser's other tabs to take the lower value. Keys named
// with kKeptLowestPrefix (best times) work the other way: of two positive values the lower
// stays, so a slower run in one copy never undoes a faster one stored by another.
//
// An unreadable file is reported, set aside under a name no earlier copy holds
// (prefs.json.corrupt, prefs.json.corrupt.2, ...), and the game goes on from defaults, keeping
// the readable integer values of a file that had a few bad ones. If it cannot be set aside it
// is cleared after its kept-highest keys are read where the backing can do that (a browser's
// store too large to copy), or else left alone and nothing is saved this run, so progress is
// never overwritten.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw {

class World;

/// Stored values by key.
using PrefsValues = std::map<std::string, int, std::less<>>;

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
  /// Where SetAside failed: drops the stored text after reading from it what it can of `keys`;
  /// the values read, or nothing (and `why`) where the backing does not do this.
  virtual std::optional<PrefsValues> Clear(const std::set<std::string, std::less<>>& keys,
                                           std::string& why) {
    (void)keys;
    why = "it cannot be cleared either";
    return std::nullopt;
  }
  /// The stored text's name for messages ("DIR/prefs.json").
  virtual std::string Where() const = 0;
  /// Store is slow enough (an fsync) to run off the frame, on a thread of its own.
  virtual bool StoresSlowly() const { return false; }
  /// Holds other copies of the program off the stored text until Unlock, so that a read, merge
  /// and write is one step for them; false (and `why`) if it cannot be held.
  virtual bool Lock(std::string& why) {
    (void)why;
    return true;
  }
  virtual void Unlock() {}
};

/// prefs.json in a folder (created if missing).
std::unique_ptr<PrefsBacking> FilePrefsBacking(std::string folder);
/// Nothing stored (tests, or no save folder).
std::unique_ptr<PrefsBacking> MemoryPrefsBacking();

class Prefs {
 public:
  using Values = PrefsValues;
  /// Largest stored text read, in bytes; a larger one is unreadable (a dozen keys need 200),
  /// and no write makes one.
  static constexpr size_t kMaxBytes = 1u << 20;
  /// How many times kept-highest progress was lowered on purpose, by any copy (see above).
  static constexpr const char* kResetsKey = "ProgressResets";
  /// Keys that start with this keep the lower of two positive values through a merge.
  static constexpr const char* kKeptLowestPrefix = "Best";
  static bool KeptLowest(std::string_view key) { return key.rfind(kKeptLowestPrefix, 0) == 0; }

  using Keys = std::set<std::string, std::less<>>;
  /// Reads what `backing` holds; `highest` are the keys that only grow when this copy's change
  /// meets another copy's stored value (progress).
  explicit Prefs(std::unique_ptr<PrefsBacking> backing, Keys highest = {});
  /// Flushes what is not yet stored.
  ~Prefs();

  /// The store of `world` (memory-backed until the program opens one with Open).
  static Prefs& Of(World& world);
  /// Gives `world` a store kept on `backing`, in place of the one it had.
  static Prefs& Open(World& world, std::unique_ptr<PrefsBacking> backing, Keys highest = {});

  int GetInt(std::string_view key, int fallback = 0) const;
  /// Changes the value now; it is stored at the next Commit.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const Values& values() const { return values_; }
  /// The stored text of the current values: one JSON object of integers, compact.
  std::string ToJson() const;
  /// The text of `values` as it is stored.
  static std::string Text(const Values& values);

  /// The keys that only grow through a merge with another copy's store.
  const Keys& highest() const { return highest_; }
  /// Another copy wrote the store (the browser's storage event): if its write took a kept-
  /// highest key below what this copy stored, or a best time above it, without a reset, this
  /// copy writes it back.
  void Reconcile();
  /// What went wrong with the stored text when it was read at start, for the player: empty
  /// when nothing did.
  const std::string& readProblem() const { return readProblem_; }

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
  /// The values as storage last took them, with what other copies had stored: what a report
  /// may claim is saved.
  Values stored() const;
  /// Treats what is stored as unreadable (progress out of range, say): reports `why`, sets
  /// the stored text aside and starts from defaults.
  void Discard(const std::string& why);

 private:
  /// A key's change since the last write: its new value, or none for a deletion; `replace`
  /// after a deletion, when the new value wins over a higher stored one.
  struct Change {
    std::optional<int> value;
    bool replace = false;
  };
  struct Changes {
    bool clearAll = false;
    std::map<std::string, Change, std::less<>> keys;
    bool empty() const { return !clearAll && keys.empty(); }
    /// Adds the changes made after these.
    void Then(Changes later);
  };
  void Read();
  void KeepAside(const std::string& why);
  std::optional<Values> SetAsideOrClear(const std::string& why, std::string& note);
  void CommitChanges(bool retry);
  void Store(Changes c);
  /// Under the lock: reads what is stored now, merges `c` into it and writes the result.
  bool Save(const Changes& c, Values& result, std::string& why, std::string& note);
  Values Merge(const Values& base, const Changes& c) const;
  void Stored(bool ok, Changes c, Values values, const std::string& why, const std::string& note);
  void ReportFailure();
  void Writer();

  std::unique_ptr<PrefsBacking> backing_;
  Values values_;
  Changes changes_;
  Keys highest_;
  /// False once an unreadable text could not be moved aside: it is left for the player.
  bool writable_ = true;
  std::string readProblem_;

  // Shared with the writer thread.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Changes> pending_;
  /// Changes whose write failed: carried by the next write.
  Changes unsaved_;
  bool busy_ = false, stop_ = false, failed_ = false;
  std::string error_, unreported_, notes_;
  Values stored_;
  std::thread thread_;
};

}  // namespace fw
