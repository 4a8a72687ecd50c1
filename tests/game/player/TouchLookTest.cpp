// The touch look: the touch panel's drag per frame, the camera it turns, and the field of view
// for tall screens.
#include <gtest/gtest.h>

#include "game/player/ResolutionHandler.h"
#include "tests/game/player/PlayerScene.h"

namespace fw::game::test {
namespace {

constexpr float kEps = 1e-3f;

TEST(FixedTouchField, AFingerDragMeasuresFromWhereItWentDownAndStopsWhenLifted) {
  PlayerScene s;
  s.input.FingerDown(501, {100, 200});
  s.Frames(1);
  EXPECT_TRUE(s.touch.Pressed);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{0, 0})) << "the first frame must not jump";

  s.input.FingerMove(501, {130, 180});
  s.Frames(1);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{30, -20}));

  s.Frames(1);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{0, 0})) << "a frame without movement drags nothing";

  s.input.FingerMove(501, {140, 180});
  s.input.FingerUp(501, {140, 180});
  s.Frames(1);
  EXPECT_FALSE(s.touch.Pressed);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{0, 0}));
}

TEST(FixedTouchField, AMousePointerIsNoTouchIndexSoTheMousePositionIsUsed) {
  PlayerScene s;
  s.input.MouseDown(0, {50, 50});
  s.Frames(1);
  ASSERT_TRUE(s.touch.Pressed);
  s.input.MouseMove({80, 60});
  s.Frames(1);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{30, 10}));
  s.input.MouseUp(0, {80, 60});
  s.Frames(1);
  EXPECT_FALSE(s.touch.Pressed);
}

TEST(FixedTouchField, APointerIdBeyondThisFramesTouchesFallsBackToTheMouse) {
  PlayerScene s;
  s.input.MouseMove({10, 10});
  s.Frames(1);
  // A pointer down reported for a finger that is no longer among the touches (id 3 of none).
  s.touch.OnPointerDown({3, {10, 10}, {0, 0}, {10, 10}});
  s.input.MouseMove({25, 40});
  s.Frames(1);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{15, 30}));
}

// Drag in pixels, speedRotate -> expected local Euler angles (x pitch, y turn).
struct LookCase {
  Vec2 drag;
  float speed;
  Vec3 euler;
};

TEST(CameraController, ADragTurnsTheCameraByItsSpeedPerTwentyPixelsWithoutRoll) {
  const LookCase cases[] = {
      {{40, 0}, 5, {0, 10, 0}},    // right turns right
      {{-40, 0}, 5, {0, 350, 0}},  // left turns left
      {{0, 40}, 5, {350, 0, 0}},   // up pitches the view up
      {{0, -20}, 3, {3, 0, 0}},    // down pitches down
      {{60, 60}, 2, {354, 6, 0}},  // both at once, still no roll
  };
  for (const auto& c : cases) {
    PlayerScene s;
    s.look.speedRotate = c.speed;
    s.input.FingerDown(1, {200, 200});
    s.Frames(1);
    s.input.FingerMove(1, Vec2{200, 200} + c.drag);
    s.Frames(1);
    Vec3 e = s.cam.transform().localEulerAngles();
    EXPECT_NEAR(e.x, c.euler.x, 0.05f) << "drag " << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(e.y, c.euler.y, 0.05f) << "drag " << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, kEps) << "no roll";
  }
}

TEST(CameraController, WithoutTheViewTheCameraStaysStillButTheFieldKeepsMeasuring) {
  PlayerScene s;
  s.look.playerLook = false;
  Quat before = s.cam.transform().localRotation();
  s.input.FingerDown(1, {200, 200});
  s.Frames(1);
  s.input.FingerMove(1, {260, 230});
  s.Frames(1);
  EXPECT_EQ(s.touch.TouchDis, (Vec2{60, 30}));
  EXPECT_TRUE(s.touch.Pressed);
  EXPECT_LT(math::Angle(before, s.cam.transform().localRotation()), kEps);
}

TEST(CameraController, FindsTheTouchPanelByItsTagWhenCreated) {
  PlayerScene s;
  EXPECT_EQ(s.look.fixedTouchField.get(), &s.touch);
}

TEST(ResolutionHandler, TallScreensGetSixtyOrSeventyFiveDegreesAndOthersKeepTheirOwn) {
  // Screen sizes in pixels: the bounds are exclusive, so exactly 1.7, 1.8, 2.1 and 2.2 keep
  // the authored 50 degrees.
  struct Case {
    IVec2 screen;
    float fov;
  };
  const Case cases[] = {
      {{600, 1020}, 50},   // 1.7
      {{600, 1021}, 60},   // just above 1.7
      {{540, 960}, 60},    // 16:9
      {{600, 1079}, 60},   // just below 1.8
      {{600, 1080}, 50},   // 1.8
      {{600, 1200}, 50},   // 2.0
      {{600, 1260}, 50},   // 2.1
      {{600, 1261}, 75},   // just above 2.1
      {{1080, 2340}, 75},  // 19.5:9
      {{600, 1319}, 75},   // just below 2.2
      {{600, 1320}, 50},   // 2.2
      {{1000, 1000}, 50},  // square
  };
  for (const auto& c : cases) {
    World world;
    world.screenSize = c.screen;
    GameObject& cam = world.CreateTemplateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 50;
    cam.AddComponent<ResolutionHandler>();
    GameObject& copy = world.Instantiate(cam);
    EXPECT_FLOAT_EQ(copy.GetComponent<Camera>()->fieldOfView, c.fov)
        << c.screen.x << "x" << c.screen.y;
  }
}

}  // namespace
}  // namespace fw::game::test
