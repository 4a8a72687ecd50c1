// The level caption: one form per flag, nothing for other mixes, and the level reached as shown.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelManagement.h"
#include "game/levels/ShowLevelMsgText.h"

namespace fw::game {
namespace {

TEST(ShowLevelMsgText, EachFlagAloneGivesItsCaptionAndOtherMixesGiveNone) {
  struct Case {
    bool start, next, restart;
    const char* text;  // null: nothing written
  };
  const Case cases[] = {
      {true, false, false, "LEVEL 16"},         {false, true, false, "LEVEL 16 PASSED!"},
      {false, false, true, "LEVEL 16 FAILED!"}, {false, true, true, nullptr},
      {false, false, false, nullptr},           {true, true, true, nullptr}};
  for (const Case& c : cases) {
    World world;
    auto& holder = world.CreateObject("LevelManagement");
    holder.SetTag("LevelManagement");
    holder.AddComponent<LevelManagement>().completedLevels = 16;  // past the end of the list
    auto& caption = world.CreateObject("Caption");
    auto& text = caption.AddComponent<Text>();
    text.text = "kept";
    auto& msg = caption.AddComponent<ShowLevelMsgText>();
    msg.start = c.start;
    msg.next = c.next;
    msg.restart = c.restart;
    holder.GetComponent<LevelManagement>()->SetEnabled(false);  // no level building here
    world.Frame(1.0f / 60);
    EXPECT_EQ(text.text, c.text ? c.text : "kept") << c.start << c.next << c.restart;
  }
}

}  // namespace
}  // namespace fw::game
