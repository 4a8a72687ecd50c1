// What the fuzz targets share: the types registered once, the asset folder of the tree, and a
// check that stops the run on a broken promise (a plain abort, which every sanitizer reports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/EngineTypes.h"
#include "game/GameSetup.h"

namespace fw::fuzz {

inline void SetUpOnce() {
  static bool done = [] {
    Log::SetQuiet(true);
    RegisterEngineTypes();
    game::RegisterTypes();
    return true;
  }();
  (void)done;
}

/// The asset folder references resolve against: FISTWAY_ASSETS, else the tree's own.
inline std::string AssetRoot() {
  if (const char* a = std::getenv("FISTWAY_ASSETS"); a && *a) return a;
  return FISTWAY_SOURCE_DIR "/assets";
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// A promise of the code under test that the input broke.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace fw::fuzz
