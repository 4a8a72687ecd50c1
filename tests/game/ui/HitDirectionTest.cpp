// The hit-direction flash: which edge of the screen lights for a hitter on each side, how it
// follows the hitter as the view turns, and how it fades.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/player/PlayerScene.h"
#include "game/ui/HitDirection.h"

namespace fw::game::test {
namespace {

struct HitScene : PlayerScene {
  GameObject& flash = world.CreateObject("HitDirection", &canvas.transform());
  HitDirection& dir = flash.AddComponent<HitDirection>();
  Image& left = Edge("Left");
  Image& right = Edge("Right");
  Image& ahead = Edge("Ahead");
  Image& behind = Edge("Behind");
  GameObject& hitter = world.CreateObject("Enemy");

  HitScene() {
    dir.left = Ref<Image>(&left);
    dir.right = Ref<Image>(&right);
    dir.ahead = Ref<Image>(&ahead);
    dir.behind = Ref<Image>(&behind);
  }
  /// The level built and the run under way: the start menu has gone.
  GamePlay& Play() {
    GamePlay& g = Build();
    menu.ClosePanel();
    return g;
  }
  Image& Edge(const char* name) {
    GameObject& o = world.CreateObject(name, &flash.transform());
    o.AddComponent<RectTransform>();
    Image& i = o.AddComponent<Image>();
    i.color = {1, 0, 0, 0};
    return i;
  }
  /// The edges' alphas: left, right, ahead, behind.
  std::array<float, 4> Alphas() const {
    return {left.color.a, right.color.a, ahead.color.a, behind.color.a};
  }
};

TEST(HitDirection, TheEdgeTowardTheHitterLights) {
  struct Row {
    const char* where;
    Vec3 at;                      // from the player, who faces +z
    std::array<float, 4> alphas;  // left, right, ahead, behind, just after the hit
  };
  const Row rows[] = {
      {"left, out of view", {-3, 1.6f, 0}, {1, 0, 0, 0}},
      {"right, out of view", {3, 1.6f, 0}, {0, 1, 0, 0}},
      {"behind", {0, 1.6f, -2}, {0, 0, 0, 1}},
      {"ahead, in view", {0, 1.6f, 2}, {0, 0, 1, 0}},
      {"behind and to the left, half way", {-2, 1.6f, -2}, {1, 0, 0, 1}},
      {"ahead, a little to the right", {1, 1.6f, 4}, {0, 0.25f, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    HitScene s;
    GamePlay& play = s.Play();
    s.Frames(1);
    EXPECT_EQ(s.Alphas(), (std::array<float, 4>{0, 0, 0, 0})) << "no flash before a hit";
    s.hitter.transform().SetPosition(row.at);
    play.HitFrom(1, s.hitter.transform());
    s.world.Frame(0);  // no time passes: the flash at its full strength
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.Alphas()[i], row.alphas[i], 0.02f) << "edge " << i;
    EXPECT_EQ(play.damage, 1) << "the hit counts as any other";
  }
}

TEST(HitDirection, FollowsTheHitterAsTheViewTurnsAndFadesOut) {
  HitScene s;
  GamePlay& play = s.Play();
  s.dir.seconds = 1;
  s.Frames(1);
  s.hitter.transform().SetPosition({-3, 1.6f, 0});
  play.HitFrom(1, s.hitter.transform());
  s.world.Frame(0);
  EXPECT_NEAR(s.left.color.a, 1, 0.02f);
  // The player turns to face the hitter: it is ahead now.
  s.cam.transform().SetRotation(math::Euler(0, -90, 0));
  s.Frames(6);
  EXPECT_NEAR(s.left.color.a, 0, 0.02f);
  EXPECT_GT(s.ahead.color.a, 0.5f);
  EXPECT_LT(s.ahead.color.a, 1.0f) << "fading";
  // Gone with its hitter, the flash still points where the blow came from, until it fades.
  s.world.Destroy(s.hitter);
  s.Frames(1);
  EXPECT_GT(s.ahead.color.a, 0.4f);
  s.Frames(60);
  EXPECT_EQ(s.Alphas(), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(HitDirection, NoFlashShowsOverAPanelsDimmedView) {
  // The failed panel and the start menu are translucent over the view: a hit's flash (the
  // last blow, say) stays off while one of them is open, and shows again with the play.
  HitScene s;
  GamePlay& play = s.Play();
  s.Frames(1);
  s.dir.seconds = 10;
  s.hitter.transform().SetPosition({-3, 1.6f, 0});
  play.HitFrom(1, s.hitter.transform());
  s.failed.gameObject().SetActive(true);
  s.failed.OpenPanel();
  s.Frames(1);
  EXPECT_EQ(s.Alphas(), (std::array<float, 4>{0, 0, 0, 0})) << "over the failed panel";
  s.failed.ClosePanel();
  s.Frames(1);
  EXPECT_GT(s.left.color.a, 0.5f) << "back in play";
}

}  // namespace
}  // namespace fw::game::test
