// The aim cue at the centre of the view: what it shows for what lies under it within the fists'
// reach, while the fists are busy, and while a panel is over the play.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Image.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyScene.h"
#include "game/ui/AimCue.h"

namespace fw::game::test {
namespace {

// Each row gets a scene of its own, so no enemy, flag or open panel carries over to the next. The
// row's state is put in place once the run is under way, and the cue is read after one more frame.
TEST(AimCue, ShowsWhatTheFistsWouldDo) {
  using Look = AimCue::Look;
  struct Row {
    const char* what;
    std::function<void(EnemyScene&, GamePlay&)> place;
    Look look;
  };
  // Enemies stand straight ahead: 2 units away is within the fists' reach, 6 is beyond it. The two
  // Hidden rows also place a live enemy at 2, which alone would give Target, so they show that
  // hiding wins over a target.
  const Row rows[] = {
      {"a live enemy in reach",
       [](EnemyScene& s, GamePlay&) {
         s.Enemy({0, 0, 2});
       },
       Look::Target},
      {"a live enemy out of reach",
       [](EnemyScene& s, GamePlay&) {
         s.Enemy({0, 0, 6});
       },
       Look::Idle},
      {"a knocked-out body in reach",
       [](EnemyScene& s, GamePlay&) {
         s.Enemy({0, 0, 2}).death = true;
       },
       Look::Idle},
      {"a cup thrower in reach (only its own cup or the super punch fells it)",
       [](EnemyScene& s, GamePlay&) {
         s.Spawn<CupEnemy>({0, 0, 2});
       },
       Look::Idle},
      {"a cup waiting to be punched back",
       [](EnemyScene&, GamePlay& play) { play.attackCup = true; }, Look::Busy},
      {"the fists mid-punch with nothing under the centre",
       [](EnemyScene&, GamePlay& play) { play.attackAnim = true; }, Look::Busy},
      {"a live enemy in reach under the failed panel",
       [](EnemyScene& s, GamePlay&) {
         s.Enemy({0, 0, 2});
         s.failed.gameObject().SetActive(true);
         s.failed.OpenPanel();
       },
       Look::Hidden},
      {"a live enemy in reach after the player's death",
       [](EnemyScene& s, GamePlay& play) {
         s.Enemy({0, 0, 2});
         play.death = true;
       },
       Look::Hidden},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EnemyScene s;
    GameObject& mark = s.world.CreateObject("AimCue", &s.canvas.transform());
    mark.AddComponent<RectTransform>();
    auto& img = mark.AddComponent<Image>();
    auto& cue = mark.AddComponent<AimCue>();
    cue.mark = Ref<Image>(&img);
    GamePlay& play = s.BuildRun();
    s.world.Frame(EnemyScene::kFrame);
    // As the start button does.
    play.start = true;
    // An open panel hides the cue, so with the menu left open the rows that expect another look
    // would fail.
    s.menu.ClosePanel();
    row.place(s, play);
    s.world.Frame(EnemyScene::kFrame);
    // Compared as integers so that a failure prints readable numbers.
    EXPECT_EQ(int(cue.look()), int(row.look));
    // Ties the drawn alpha to the look in both directions: above zero for Idle, Target and Busy,
    // zero for Hidden.
    EXPECT_EQ(img.color.a > 0, row.look != Look::Hidden) << "drawn exactly while shown";
  }
}

}  // namespace
}  // namespace fw::game::test
