// Stored settings: integer values under string keys, kept in prefs.json of the save folder.
//
// Every change is written at once and atomically (temporary file, flush, rename), so a kill at
// any moment leaves either the old or the new file. An unreadable file is reported as a warning,
// set aside as prefs.json.corrupt, and the game goes on from defaults.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class World;

/// Where the stored text lives: a file on the desktop, local storage in a browser.
class PrefsBacking {
 public:
  virtual ~PrefsBacking() = default;
  /// The stored text, or nothing if none is stored yet.
  virtual std::optional<std::string> Load() = 0;
  /// Replaces the stored text as one step; false (and a logged reason) if it could not.
  virtual bool Store(const std::string& text) = 0;
  /// Keeps an unreadable text aside for a person to look at.
  virtual void SetAside(const std::string& text) = 0;
};

/// prefs.json in a folder (created if missing).
std::unique_ptr<PrefsBacking> FilePrefsBacking(std::string folder);
/// Nothing stored (tests, or no save folder).
std::unique_ptr<PrefsBacking> MemoryPrefsBacking();

class Prefs {
 public:
  explicit Prefs(std::unique_ptr<PrefsBacking> backing);

  /// The store of `world` (memory-backed until the program opens one with Open).
  static Prefs& Of(World& world);
  /// Gives `world` a store kept on `backing`, in place of the one it had.
  static Prefs& Open(World& world, std::unique_ptr<PrefsBacking> backing);

  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const std::map<std::string, int, std::less<>>& values() const { return values_; }
  /// The stored text of the current values (one JSON object of integers).
  std::string ToJson() const;

 private:
  void Write();
  std::unique_ptr<PrefsBacking> backing_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace fw
