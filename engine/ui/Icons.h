// The game's generated icons. We ship no picture files, so each icon is a few primitives laid
// out in a unit square, scaled into the image's rectangle when drawn.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/DrawList.h"

namespace fw::ui {

/// The names Image.icon accepts.
const std::vector<std::string_view>& IconNames();
/// The primitives of icon `name` placed in `rect` with `color`; empty for an unknown name.
std::vector<DrawItem> IconItems(std::string_view name, const Rect& rect, Color color);

}  // namespace fw::ui
