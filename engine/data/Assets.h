// Scene data files: templates (objects with components and children) and data assets, loaded
// from the asset folder, validated as they load, and cached by name.
//
// A template file:   {"object": {"name": "Enemy", "tag": "UsuallyEnemy", "position": [0, 0, 0],
//                      "rotation": [0, 90, 0], "components": [{"type": "UsuallyEnemy",
//                      "fields": {"timeAttack": 1.5, "head": {"ref": "head"}}}],
//                      "children": [{"name": "Head", "id": "head"},
//                                   {"instance": "props/Hat", "position": [0, 2, 0],
//                                    "set": {"Hat": {"size": 2}, "brim:MeshRenderer": {...}}}]}}
//                    A template may say in one line what it is for: {"about": "...", "object":
//                    ...}.
// A data asset file: {"type": "SettingsProject", "fields": {"playerSpeed": 4}}
//
// References: {"ref": "id"} or {"ref": "id/child/path"} to an object of the same file (by its
// "id"), {"template": "folder/name"} to another template, {"asset": "folder/name"} to a data
// asset. Names are paths below the asset folder without ".json".
//
// Loading never half-succeeds: a file with any error loads nothing, and every error names the
// file, the JSON pointer of the value and what was expected.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace fw {

class World;

struct DataError {
  std::string file;     // as given (a name or a path)
  std::string pointer;  // JSON pointer of the value ("" for the whole file)
  std::string message;
  /// The objects the value sits in, by name from the file's root ("Level16 > Enemy Groups >
  /// Group 1 > UsuallyEnemy #3"); empty outside any object.
  std::string names = {};
  /// "FILE: POINTER: NAMES: message" (without NAMES when empty)
  std::string ToString() const;
};

/// Reports what is wrong with a loaded template beyond its values: the game's own rules
/// (a level's path must reach its finish, a fight's trigger must name an enemy group).
class TemplateReport {
 public:
  virtual ~TemplateReport() = default;
  /// An error at the entry of `at` (an object of the template being checked).
  virtual void Error(const GameObject& at, std::string message) = 0;
};
/// A rule every template is checked against once it has loaded without other errors.
using TemplateCheck = std::function<void(GameObject& root, TemplateReport& report)>;

class Assets {
 public:
  /// Loads from `root` (the asset folder) into `world`'s template store.
  Assets(World& world, std::string root);
  ~Assets();

  /// The store `world` was given (World::SetService or LendService), or null.
  static Assets* Of(const World& world);

  const std::string& root() const { return root_; }

  /// Templates that data names for later use (TemplateRef, the level list) are read when the
  /// file naming them is read, and their errors are that file's errors, unless this is set:
  /// then only the name is checked and the template is read when first used (the browser, where
  /// every millisecond before the first frame shows, and ships an asset folder checked in advance).
  void SetDeferTemplates(bool defer) { deferTemplates_ = defer; }

  /// The template `name` ("levels/Level01"), loaded on first use; null if it has errors (they
  /// are logged as warnings and appended to `errors` if given).
  GameObject* LoadTemplate(std::string_view name, std::vector<DataError>* errors = nullptr);
  /// A data asset of `type`; null on errors.
  std::shared_ptr<const void> LoadAsset(std::string_view name, const TypeInfo& type,
                                        std::vector<DataError>* errors = nullptr);
  template <class T>
  std::shared_ptr<const T> Load(std::string_view name, std::vector<DataError>* errors = nullptr) {
    return std::static_pointer_cast<const T>(LoadAsset(name, TypeInfoOf<T>(), errors));
  }
  /// Loads a template or asset from a JSON text (tests, tools); `file` names it in errors.
  GameObject* LoadTemplateText(std::string_view text, std::string file,
                               std::vector<DataError>& errors);

  /// Adds a rule every template loaded from now on is checked against (the game adds its own
  /// when it registers its types).
  static void AddTemplateCheck(TemplateCheck check);
  /// Checks one file by path (a template or a data asset) without keeping it.
  static std::vector<DataError> ValidateFile(const std::string& path, const std::string& root);
  /// Checks the text of a file as ValidateFile does once it has read it; `path` names it in
  /// errors and places it under `root`.
  static std::vector<DataError> ValidateText(const std::string& text, const std::string& path,
                                             const std::string& root);

  /// Largest file read, in bytes, and deepest nesting of objects, beyond which a file is refused.
  static constexpr size_t kMaxFileBytes = 16u << 20;
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxObjects = 100000;

 private:
  friend class LoadContext;
  GameObject* LoadTemplateFrom(const std::string& text, const std::string& file,
                               const std::string& name, std::vector<DataError>& errors);
  std::shared_ptr<const void> LoadAssetFrom(const std::string& text, const std::string& file,
                                            const TypeInfo& type, std::vector<DataError>& errors);
  bool ReadNamed(std::string_view name, std::string& path, std::string& text,
                 std::vector<DataError>& errors);

  World& world_;
  std::string root_;
  bool deferTemplates_ = false;
  std::map<std::string, Ref<GameObject>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> assets_;
  std::vector<std::string> loading_;  // names being loaded, to catch cycles
};

/// True if `name` is a safe asset name: letters, digits, '_', '-', '.', '/' and no "..".
bool IsSafeAssetName(std::string_view name);

}  // namespace fw
