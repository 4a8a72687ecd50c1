// The report on an end-of-level panel: its text shows how the level just ended went (what was
// knocked out, the time and the best time, or what did the damage).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class LevelReport final : public Component {
 public:
  static constexpr const char* TypeName = "LevelReport";
  static void Describe(TypeBuilder<LevelReport>& t);
  void OnFrame() override;
};

}  // namespace fw::game
