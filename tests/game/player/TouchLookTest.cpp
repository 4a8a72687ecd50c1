// The touch look: the touch panel's drag per frame, the camera it turns, and the field of view
// for tall screens.
#include <gtest/gtest.h>

#include <cmath>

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

/// The turn (local Euler y, in -180..180) of one drag of `points` points, as a screen of
/// `density` pixels per point delivers it.
float TurnOfDrag(float density, float points, float sensitivity = 1) {
  PlayerScene s;
  s.world.pixelsPerPoint = density;
  s.look.speedRotate = 2;
  Vec2 from{100 * density, 300 * density};
  s.input.FingerDown(1, from);
  s.Frames(1);
  // Set once started: on its start the look takes the stored sensitivity.
  s.look.lookSensitivity = sensitivity;
  // A few frames of movement, as a finger moves.
  for (int i = 1; i <= 4; ++i) {
    s.input.FingerMove(1, from + Vec2{points * density * float(i) / 4, 0});
    s.Frames(1);
  }
  return std::remainder(s.cam.transform().localEulerAngles().y, 360.0f);
}

TEST(CameraController, TheSameFingerTravelInPointsTurnsTheSameOnEveryDensity) {
  // 2 degrees per 20 points: 100 points turn 10 degrees on a screen of any density.
  for (float density : {1.0f, 2.0f, 3.0f, 2.625f}) {
    SCOPED_TRACE(density);
    EXPECT_NEAR(TurnOfDrag(density, 100), 10, 0.05f);
    EXPECT_NEAR(TurnOfDrag(density, -60), -6, 0.05f);
  }
}

TEST(CameraController, TheSensitivityScalesTheTurn) {
  for (float sensitivity : {0.4f, 1.0f, 1.8f}) {
    SCOPED_TRACE(sensitivity);
    EXPECT_NEAR(TurnOfDrag(2, 100, sensitivity), 10 * sensitivity, 0.05f);
  }
}

TEST(CameraController, ThePitchStopsAtSeventyFiveDegreesUpAndDownAndTheTurnGoesOn) {
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    PlayerScene s;
    s.look.speedRotate = 2;
    s.input.FingerDown(1, {270, 100});
    s.Frames(1);
    // Far more than 75 degrees' worth of vertical drag, in one flick and then slowly, with some
    // sideways travel.
    Vec2 at{270, 100};
    for (int i = 0; i < 12; ++i) {
      at += Vec2{10, sign * (i == 0 ? 900.0f : 60.0f)};
      s.input.FingerMove(1, at);
      s.Frames(1);
      float pitch = std::remainder(s.cam.transform().localEulerAngles().x, 360.0f);
      ASSERT_LE(std::abs(pitch), CameraController::kMaxPitch + 0.01f) << "frame " << i;
    }
    Vec3 e = s.cam.transform().localEulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.0f), -sign * CameraController::kMaxPitch, 0.01f)
        << "dragging up pitches up (a negative x angle)";
    EXPECT_NEAR(std::remainder(e.y, 360.0f), 12, 0.05f) << "the turn is not lost at the stop";
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, kEps);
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

TEST(CameraController, ACameraWithoutATouchPanelIsHandedTheRunControllersWhenTheLevelIsBuilt) {
  PlayerScene s;
  s.look.fixedTouchField = nullptr;
  s.Build();
  EXPECT_EQ(s.look.fixedTouchField.get(), &s.touch);

  // One its scene gave it is kept.
  PlayerScene own;
  GameObject& other = own.world.CreateObject("OtherPanel", &own.canvas.transform());
  FixedTouchField& field = other.AddComponent<FixedTouchField>();
  own.look.fixedTouchField = Ref<FixedTouchField>(&field);
  own.Build();
  EXPECT_EQ(own.look.fixedTouchField.get(), &field);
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
