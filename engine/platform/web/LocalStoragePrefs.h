// Stored settings in the browser: the same JSON text as prefs.json, kept in the page's local
// storage under one key, so progress survives a reload and a closed tab.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Prefs.h"

namespace fw {

/// The key the settings text lives under; an unreadable text is kept under key + ".corrupt".
inline constexpr const char* kLocalStoragePrefsKey = "fistway.prefs";

/// Local storage of the page. Without storage (blocked by the browser) nothing is kept and
/// every Store says so once in the log.
std::unique_ptr<PrefsBacking> LocalStoragePrefsBacking(std::string key = kLocalStoragePrefsKey);

}  // namespace fw
