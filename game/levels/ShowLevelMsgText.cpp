// The level caption, written into the text of its own object every frame.
#include "game/levels/ShowLevelMsgText.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/Tags.h"
#include "game/levels/LevelManagement.h"

namespace fw::game {

// Each frame the level manager's number and this component's three flags go through Caption, and
// the resulting string lands in the Text on the same object.
void ShowLevelMsgText::Describe(TypeBuilder<ShowLevelMsgText>& t) {
  t.Field("start", &ShowLevelMsgText::start, "Shows the caption of the start menu (\"LEVEL 7\")")
      .Field("next", &ShowLevelMsgText::next,
             "Shows the caption of the won panel (\"LEVEL 7 PASSED!\")")
      .Field("restart", &ShowLevelMsgText::restart, "Shows the caption of the failed panel");
}

std::optional<std::string> ShowLevelMsgText::Caption(int level) const {
  std::string n = "LEVEL " + std::to_string(level);
  // Each test checks all three flags, so their order does not matter; start and next both set
  // match none.
  if (start && !next && !restart) return n;
  if (!start && next && !restart) return n + " PASSED!";
  if (!start && !next && restart) return n + " FAILED!";
  return std::nullopt;
}

void ShowLevelMsgText::OnFrame() {
  LevelManagement* levels = LevelManagement::Of(world());
  if (!levels) return;
  // Despite its name this is the level being played, counted from 1, so nothing is added.
  auto caption = Caption(levels->completedLevels);
  // Without a caption the text keeps its previous content instead of being blanked.
  if (!caption) return;
  if (auto* text = gameObject().GetComponent<Text>()) text->SetText(*caption);
}

}  // namespace fw::game
