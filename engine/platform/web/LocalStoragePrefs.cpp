// localStorage through small JavaScript functions: one setItem replaces the whole text in one
// step, which is all the atomic write of the desktop's prefs.json is for.
#include "engine/platform/web/LocalStoragePrefs.h"

#include <emscripten/emscripten.h>

#include "engine/core/Log.h"

namespace {

// The formatter would break the JavaScript.
// clang-format off
// Length in UTF-8 bytes of the stored text, or -1 if there is none (or no storage).
EM_JS(int, fw_storage_length, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : lengthBytesUTF8(v);
  } catch (e) {
    return -1;
  }
});

EM_JS(void, fw_storage_copy, (const char* key, char* out, int size), {
  var v = "";
  try {
    v = window.localStorage.getItem(UTF8ToString(key)) || "";
  } catch (e) {
  }
  stringToUTF8(v, out, size);
});

// 1 when stored; 0 when the browser refused (storage blocked or full).
EM_JS(int, fw_storage_set, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

namespace fw {
namespace {

class LocalStorageBacking final : public PrefsBacking {
 public:
  explicit LocalStorageBacking(std::string key) : key_(std::move(key)) {}

  std::optional<std::string> Load() override {
    int n = fw_storage_length(key_.c_str());
    if (n < 0) return std::nullopt;
    std::string text(size_t(n) + 1, '\0');
    fw_storage_copy(key_.c_str(), text.data(), n + 1);
    text.resize(size_t(n));
    return text;
  }

  bool Store(const std::string& text) override {
    if (fw_storage_set(key_.c_str(), text.c_str())) return true;
    if (!warned_) Log::Warning("stored settings: the browser keeps no local storage for this page");
    warned_ = true;
    return false;
  }

  void SetAside(const std::string& text) override {
    fw_storage_set((key_ + ".corrupt").c_str(), text.c_str());
  }

 private:
  std::string key_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<PrefsBacking> LocalStoragePrefsBacking(std::string key) {
  return std::make_unique<LocalStorageBacking>(std::move(key));
}

}  // namespace fw
