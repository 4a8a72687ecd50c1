// Writing frames to PNG files (the --screenshot flag, test captures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

/// Writes RGBA pixels whose rows run from the bottom of the picture up (as GL reads them).
/// Returns false if the file cannot be written.
bool WritePngBottomUp(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba);

}  // namespace fw
