// localStorage through small JavaScript functions: one setItem replaces the whole text in one
// step, which is all the atomic write of the desktop's prefs.json is for.
#include "engine/platform/web/LocalStoragePrefs.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// The formatter would break the JavaScript.
// clang-format off
// Length in UTF-8 bytes of the stored text, -1 if there is none, -2 if the storage cannot be
// read (blocked by the browser).
EM_JS(int, fw_storage_length, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : lengthBytesUTF8(v);
  } catch (e) {
    return -2;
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

// Moves the text under `key` to the first of `key`.corrupt, `key`.corrupt.2, ... that holds
// nothing, inside the page (a text too big for our memory is never copied through it). The
// suffix used (".corrupt", ".corrupt.2"...) goes to `out`; 1 when moved, 0 when not.
EM_JS(int, fw_storage_set_aside, (const char* key, char* out, int size), {
  try {
    var k = UTF8ToString(key);
    var v = window.localStorage.getItem(k);
    if (v === null) return 0;
    for (var n = 1; n <= 1000; n++) {
      var name = k + ".corrupt" + (n == 1 ? "" : "." + n);
      if (window.localStorage.getItem(name) !== null) continue;
      window.localStorage.setItem(name, v);
      window.localStorage.removeItem(k);
      stringToUTF8(name, out, size);
      return 1;
    }
  } catch (e) {
  }
  return 0;
});

// Reads what it can of the keys named in `keys` (a JSON list) from the text under `key`, then
// removes it: for a text that can be neither read by the game nor copied aside (the browser's
// storage is full). The values go to `out` as a JSON object; 1 when removed, 0 when not.
EM_JS(int, fw_storage_clear, (const char* key, const char* keys, char* out, int size), {
  try {
    var k = UTF8ToString(key);
    var v = window.localStorage.getItem(k);
    var kept = {};
    if (v !== null) {
      var whole = null;
      try { whole = JSON.parse(v); } catch (e) {}
      JSON.parse(UTF8ToString(keys)).forEach(function (name) {
        var n = whole && typeof whole === 'object' ? whole[name] : undefined;
        if (n === undefined) {
          // A torn text: the first "NAME": number in it.
          var at = v.indexOf('"' + name + '"');
          if (at >= 0) {
            var rest = v.substr(at + name.length + 2, 40).trimStart();
            var m = rest[0] === ':' ? /^-?[0-9]{1,10}/.exec(rest.substr(1).trimStart()) : null;
            if (m) n = +m[0];
          }
        }
        if (Number.isInteger(n) && n >= -2147483648 && n <= 2147483647) kept[name] = n;
      });
    }
    window.localStorage.removeItem(k);
    stringToUTF8(JSON.stringify(kept), out, size);
    return 1;
  } catch (e) {
    return 0;
  }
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

  Loaded Load() override {
    Loaded out;
    int n = fw_storage_length(key_.c_str());
    if (n == -1) return out;
    if (n < 0) {
      out.state = Loaded::State::Unreadable;
      out.why = "the browser's local storage cannot be read";
      return out;
    }
    if (size_t(n) > Prefs::kMaxBytes) {
      out.state = Loaded::State::Unreadable;
      out.why = "larger than " + std::to_string(Prefs::kMaxBytes) + " bytes";
      return out;
    }
    out.state = Loaded::State::Text;
    out.text.assign(size_t(n) + 1, '\0');
    fw_storage_copy(key_.c_str(), out.text.data(), n + 1);
    out.text.resize(size_t(n));
    return out;
  }

  bool Store(const std::string& text, std::string& why) override {
    if (fw_storage_set(key_.c_str(), text.c_str())) return true;
    why = "the browser keeps no local storage for this page (" + key_ + ")";
    return false;
  }

  std::optional<std::string> SetAside(std::string& why) override {
    char name[256] = {0};
    if (fw_storage_set_aside(key_.c_str(), name, int(sizeof name))) return std::string(name);
    why = "the browser refused to keep a copy of " + key_;
    return std::nullopt;
  }

  std::optional<PrefsValues> Clear(const std::set<std::string, std::less<>>& keys,
                                   std::string& why) override {
    nlohmann::json names = nlohmann::json::array();
    for (auto& k : keys) names.push_back(k);
    std::string out(4096, '\0');
    if (!fw_storage_clear(key_.c_str(), names.dump().c_str(), out.data(), int(out.size()))) {
      why = "the browser refused to clear " + key_;
      return std::nullopt;
    }
    PrefsValues kept;
    nlohmann::json j = nlohmann::json::parse(out.c_str(), nullptr, false);
    if (j.is_object())
      for (auto& [k, v] : j.items())
        if (v.is_number_integer()) kept[k] = v.get<int>();
    return kept;
  }

  std::string Where() const override { return "local storage '" + key_ + "'"; }

 private:
  std::string key_;
};

}  // namespace

std::unique_ptr<PrefsBacking> LocalStoragePrefsBacking(std::string key) {
  return std::make_unique<LocalStorageBacking>(std::move(key));
}

}  // namespace fw
