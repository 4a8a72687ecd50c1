// The data format reference: every loadable type with its fields, their types and defaults, and
// its operations, then the model and sound names, written from the type registry.
#pragma once

#include <string>

namespace fw::app {

/// The reference as Markdown (docs/data-format.md is this text).
std::string DataFormatText();

}  // namespace fw::app
