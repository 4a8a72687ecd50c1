// The elevator: doors through the level data's bindings and the floor indicator.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/path/Path.h"
#include "engine/render/TextMesh3D.h"
#include "game/hazards/Elevator.h"
#include "game/hazards/HazardScene.h"
#include "game/levels/LevelManagement.h"

namespace fw::game::test {
namespace {

// Fires path triggers that name an operation on the elevator, as level data does, then checks the
// Animator's flags, the place of one door leaf and the run totals. Open and Close are checked as a
// pair, since each operation has to clear the other's flag. The floor indicator is tested against
// a LevelManagement whose completedLevels changes once the indicator should have stopped following
// it.
TEST(Elevator, PathTriggersOpenAndCloseItsDoorsAndEveryCallPlaysTheSoundAgain) {
  HazardScene s;
  s.BuildRun();
  GameObject& lift = s.Place("Elevator", {2, 0, 6}, {0, -90, 0});
  GameObject& route = s.world.CreateObject("Route");
  auto& path = route.AddComponent<Path>();
  path.points = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
  for (const char* op : {"OpenElevator", "OpenElevator", "CloseElevator"}) {
    PathTrigger t;
    t.target = Ref<GameObject>(&lift);
    t.operation = op;
    path.triggers.push_back(t);
  }
  s.Frames(1);
  Animator& anim = *lift.GetComponent<Animator>();
  Transform& left = *lift.transform().Find("door left");
  // Read before any trigger fires, as both the open and the closed position are judged against it.
  float closedX = left.localPosition().x;
  ASSERT_TRUE(path.Fire(0));
  s.Seconds(1);
  EXPECT_TRUE(anim.GetBool("Open"));
  EXPECT_FALSE(anim.GetBool("Close"));
  EXPECT_LT(left.localPosition().x, closedX - 0.3f) << "the leaf slid aside";
  ASSERT_TRUE(path.Fire(1));  // opening an open elevator
  EXPECT_TRUE(anim.GetBool("Open"));
  EXPECT_FALSE(anim.GetBool("Close"));
  EXPECT_EQ(s.SetOff("Elevator"), 2);
  ASSERT_TRUE(path.Fire(2));
  s.Seconds(1);
  EXPECT_TRUE(anim.GetBool("Close"));
  EXPECT_FALSE(anim.GetBool("Open"));
  EXPECT_NEAR(left.localPosition().x, closedX, 0.01);
  EXPECT_EQ(s.SetOff("Elevator"), 2) << "closing is not an opening";
}

TEST(Elevator, TheIndicatorShowsTheLevelBeingPlayedAndFreezesAfterATenthOfASecond) {
  HazardScene s;
  GameObject& levels = s.world.CreateObject("Levels");
  levels.SetTag("LevelManagement");
  auto& lm = levels.AddComponent<LevelManagement>();
  s.BuildRun();
  s.Frames(1);
  // Set before the elevator is placed, because the indicator follows the number only for its first
  // tenth of a second.
  lm.completedLevels = 7;  // level 7 is being played
  GameObject& lift = s.Place("Elevator", {2, 0, 6});
  auto& text = *lift.GetComponentInChildren<TextMesh3D>();
  s.Frames(2);
  EXPECT_EQ(text.text, "7");
  auto faces = lift.GetComponentsInChildren<TextMesh3D>(true);
  EXPECT_GE(faces.size(), 3u) << "the lamp's front and both ends";
  for (TextMesh3D* face : faces) EXPECT_EQ(face->text, "7") << face->gameObject().name;
  // Carries the indicator past that tenth of a second; the change to 8 that follows must therefore
  // not show.
  s.Seconds(0.2);
  lm.completedLevels = 8;
  s.Seconds(0.2);
  EXPECT_EQ(text.text, "7");
}

}  // namespace
}  // namespace fw::game::test
