// The run's progress through the level: one dot for each enemy group of the level being
// played, filled once the group is beaten, in a row centred in the object's own rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace fw::game {

class HudItem;

class GroupDots final : public Component {
 public:
  static constexpr const char* TypeName = "GroupDots";

  /// A dot's side and the gap between two, in canvas units (both shrink to fit a long row).
  float dotSize = 14;
  float gap = 8;
  Color doneColor{1.0f, 0.78f, 0.25f, 1};
  Color todoColor{0.12f, 0.1f, 0.16f, 0.55f};

  static void Describe(TypeBuilder<GroupDots>& t);
  void OnLateFrame() override;

  /// The groups of the level being played that have enemies, and how many of those are beaten.
  static void Count(const World& world, int& groups, int& beaten);

  int groups() const { return groups_; }
  int beaten() const { return beaten_; }

 private:
  void Layout();
  int groups_ = -1;
  int beaten_ = -1;
  float width_ = -1;
};

}  // namespace fw::game
