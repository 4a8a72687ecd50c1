// The level caption on a panel's text: "LEVEL 7" on the start menu, "LEVEL 7 PASSED!" on the
// win panel, "LEVEL 7 FAILED!" on the failed one, refreshed every frame from the level reached.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace fw::game {

class ShowLevelMsgText final : public Component {
 public:
  static constexpr const char* TypeName = "ShowLevelMsgText";

  bool start = false;
  bool next = false;
  bool restart = false;

  static void Describe(TypeBuilder<ShowLevelMsgText>& t);

  void OnFrame() override;

  /// The text for level number `level` by the flags; nothing unless exactly one flag is set.
  std::optional<std::string> Caption(int level) const;
};

}  // namespace fw::game
