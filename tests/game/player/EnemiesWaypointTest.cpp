// The off-screen markers: where a marker goes for an enemy in front of or behind the camera, and
// entries whose marker or enemy is gone.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/ui/Panel.h"
#include "game/ui/UIManager.h"

namespace fw::game {
namespace {

// One call of Place and the marker centre it must return, in pixels with y growing upwards. The
// sign of the depth in projected.z agrees with behind in every row, and Place is handed both.
struct PlaceCase {
  const char* what;
  Vec3 projected;
  bool behind;
  Vec2 expected;
};

TEST(EnemiesWaypoint, PlacesMarkersInsideTheScreenTowardsTheirEnemy) {
  const IVec2 screen{540, 960};
  // Half a marker must fit between its centre and the screen edge, so centres may run over x 30 to
  // 510 and y 20 to 940. The expected values below are built from these four limits.
  const Vec2 marker{60, 40};  // half sizes 30 and 20
  // A point in view is pushed outwards along its line from the middle (270, 480). For (200, 300)
  // the offset is (-70, -180); the bottom limit is 460 away and is met first, so the offset grows
  // by 460/180 and the marker lands near (91, 20). The exact middle has no direction and goes
  // straight down. Points off the screen are clamped on each axis instead. Behind the camera the
  // projection mirrors x, so a point left of centre goes to the right edge, and the centre column
  // counts as left.
  const PlaceCase cases[] = {
      // Its body out of view, its chest in it: on the edge in its direction from the middle.
      {"in front, inside, below left of the middle",
       {200, 300, 5},
       false,
       {270 - 70 * 460.0f / 180, 20}},
      {"in front, inside, right of the middle", {400, 480, 5}, false, {510, 480}},
      {"in front, at the very middle", {270, 480, 5}, false, {270, 20}},
      {"in front, left of the screen", {-150, 300, 5}, false, {30, 300}},
      {"in front, right and above", {900, 1500, 5}, false, {510, 940}},
      {"in front, below", {100, -80, 5}, false, {100, 20}},
      {"behind, projected left of centre", {100, 300, -5}, true, {510, 300}},
      {"behind, projected right of centre", {400, 300, -5}, true, {30, 300}},
      {"behind, exactly at the centre column", {270, 300, -5}, true, {30, 300}},
      {"behind and far below", {100, -2000, -5}, true, {510, 20}},
  };
  for (const auto& c : cases) {
    Vec2 p = EnemiesWaypoint::Place(c.projected, c.behind, marker, screen);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.what;
  }
}

// Runs the whole path from a world position through the camera to the marker's rectangle. Rows
// with z = 0 stand in the camera's own plane, where depth is zero and a plain perspective divide
// gives no usable point, yet the side must still come out right.
TEST(EnemiesWaypoint, AnEnemyBesideOrBehindTheEyeGetsItsMarkerOnTheEdgeOfItsSide) {
  struct Row {
    const char* where;
    // With feet at 0.35, a point 1.25 up the body is exactly at the eye's height of 1.6.
    Vec3 at;    // feet, from an eye at 1.6 looking along +z
    char edge;  // l, r, t, b
  };
  const Row rows[] = {
      {"level with the eye on the left", {-4, 0.35f, 0}, 'l'},
      {"level with the eye on the right", {4, 0.35f, 0}, 'r'},
      {"on the left, a step behind", {-4, 0, -1}, 'l'},
      {"behind on the right", {2, 0, -6}, 'r'},
      {"beside and far above", {-1, 30, 0}, 't'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    World world;
    world.screenSize = {540, 960};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.6f, 0});
    cam.AddComponent<Camera>();
    auto& waypoint = cam.AddComponent<EnemiesWaypoint>();
    GameObject& marker = world.CreateObject("WarningEnemy");
    auto& rect = marker.AddComponent<RectTransform>();
    rect.sizeDelta = {60, 60};
    Image& image = marker.AddComponent<Image>();
    GameObject& enemy = world.CreateObject("Enemy");
    enemy.transform().SetPosition(row.at);
    waypoint.Add(image, enemy.transform());
    world.Frame(1.0f / 60);
    Vec2 p = rect.screenPosition();
    // A 60 pixel marker on an edge has its centre 30 pixels in, at x 30 or 510, or y 30 or 930;
    // one pixel of slack is allowed. The sides are tested before top and bottom, so a marker in a
    // corner reads as left or right, and '-' means it touches no edge.
    char edge = p.x <= 31 ? 'l' : p.x >= 509 ? 'r' : p.y >= 929 ? 't' : p.y <= 31 ? 'b' : '-';
    EXPECT_EQ(edge, row.edge) << "at " << p.x << ", " << p.y;
  }
}

TEST(EnemiesWaypoint, MarkersKeepInsideTheSafeAreaAndLeaveWhileAPanelIsOpen) {
  World world;
  world.screenSize = {540, 960};
  world.safeInsets = {90, 20, 60, 30};  // top, right, bottom, left: a notch and a home bar
  GameObject& ui = world.CreateObject("Interface");
  ui.AddComponent<RectTransform>();
  ui.AddComponent<Canvas>();
  auto& manager = ui.AddComponent<UIManager>();
  GameObject& failedObject = world.CreateObject("PanelLevelFailed", &ui.transform());
  auto& failed = failedObject.AddComponent<Panel>();
  manager.panelLevelFailed = Ref<Panel>(&failed);
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1.6f, 0});
  cam.AddComponent<Camera>();
  auto& waypoint = cam.AddComponent<EnemiesWaypoint>();
  std::vector<Image*> images;
  for (Vec3 at :
       {Vec3(-4, 0.35f, 0), Vec3(4, 0.35f, 0), Vec3(-1, 30, 0), Vec3(0, -30, 3), Vec3(2, 0, -6)}) {
    GameObject& marker = world.CreateObject("WarningEnemy", &ui.transform());
    marker.AddComponent<RectTransform>().sizeDelta = {60, 60};
    Image& image = marker.AddComponent<Image>();
    GameObject& enemy = world.CreateObject("Enemy");
    enemy.transform().SetPosition(at);
    waypoint.Add(image, enemy.transform());
    // The raw pointers stay good to the end of the test because every enemy lives on, so no marker
    // is taken down.
    images.push_back(&image);
  }
  world.Frame(1.0f / 60);
  failed.ClosePanel();  // the failed panel starts closed, as in play
  world.Frame(1.0f / 60);
  for (Image* image : images) {
    // The whole rectangle is checked, not just its centre. The insets leave x 30 to 520 (540 - 20)
    // and y 60 to 870 (960 - 90).
    Rect r = image->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.min.x, 30 - 1e-3f);
    EXPECT_LE(r.max.x, 520 + 1e-3f);
    EXPECT_GE(r.min.y, 60 - 1e-3f);
    EXPECT_LE(r.max.y, 870 + 1e-3f);
    EXPECT_TRUE(image->enabled()) << "in play, every marker shows";
  }
  // The failed panel's backdrop lets the view show through: no marker shows over it.
  failedObject.SetActive(true);
  failed.OpenPanel();
  world.Frame(1.0f / 60);
  // Markers are hidden by switching the Image off, with their entries kept, which is what lets
  // them return once the panel closes.
  for (Image* image : images) EXPECT_FALSE(image->enabled()) << "a marker over the failed panel";
  failed.ClosePanel();
  world.Frame(1.0f / 60);
  for (Image* image : images) EXPECT_TRUE(image->enabled()) << "back with the play";
}

TEST(EnemiesWaypoint, DropsEntriesWhoseMarkerOrEnemyIsGone) {
  World world;
  GameObject& manager = world.CreateObject("Camera");
  auto& waypoint = manager.AddComponent<EnemiesWaypoint>();
  world.Frame(1.0f / 60);  // nothing to place: nothing happens
  EXPECT_TRUE(waypoint.imgEnemy.empty());

  auto marker = [&world](const char* name) -> Image& {
    GameObject& o = world.CreateObject(name);
    o.AddComponent<RectTransform>();
    return o.AddComponent<Image>();
  };
  Image& keep = marker("WarningEnemy keep");
  Image& lost = marker("WarningEnemy lost");
  Image& orphan = marker("WarningEnemy orphan");
  GameObject& a = world.CreateObject("Enemy a");
  GameObject& b = world.CreateObject("Enemy b");
  GameObject& c = world.CreateObject("Enemy c");
  waypoint.Add(keep, a.transform());
  waypoint.Add(lost, b.transform());
  waypoint.Add(orphan, c.transform());

  world.DestroyImmediate(lost.gameObject());  // leftover markers cleared by the interface
  world.DestroyImmediate(c);                  // the level was rebuilt under this one
  // Taken while the marker still exists: the reference turns empty when its object is destroyed,
  // whereas the plain reference would dangle.
  Ref<GameObject> orphanObject(&orphan.gameObject());
  world.Frame(1.0f / 60);
  world.Frame(1.0f / 60);

  // Images and enemies are kept in two lists matched by index, so a dropped entry must leave both.
  // Of three entries only the first survives, and the sizes are asserted before index 0 is read.
  ASSERT_EQ(waypoint.imgEnemy.size(), 1u);
  ASSERT_EQ(waypoint.transEnemy.size(), 1u);
  EXPECT_EQ(waypoint.imgEnemy[0].get(), &keep);
  EXPECT_EQ(waypoint.transEnemy[0].get(), &a.transform());
  EXPECT_FALSE(orphanObject) << "a marker whose enemy is gone is taken down";
}

// Later siblings draw over earlier ones. The touch field, overlay and two panels start at indices
// 0 to 3, so the first copy is created at 4 and has to move down to 2. Add does this itself, as no
// frame is run here.
TEST(EnemiesWaypoint, MarkersAreDrawnUnderEveryPanelWhereverTheyAreCreated) {
  World world;
  GameObject& ui = world.CreateObject("Interface");
  ui.AddComponent<UIManager>();
  world.CreateObject("TouchPanel", &ui.transform());
  world.CreateObject("DamageIndicator", &ui.transform());
  GameObject& progress = world.CreateObject("PanelProgress", &ui.transform());
  progress.AddComponent<Panel>();
  GameObject& failed = world.CreateObject("PanelLevelFailed", &ui.transform());
  failed.AddComponent<Panel>();
  GameObject& enemy = world.CreateObject("Enemy");
  auto& waypoint = world.CreateObject("Camera").AddComponent<EnemiesWaypoint>();

  // Copies of the marker template land last under the interface root, over the panels.
  for (const char* name : {"WarningEnemy 1", "WarningEnemy 2"}) {
    GameObject& copy = world.CreateObject(name, &ui.transform());
    // The image sits one level below the copy, so Add has to move the ancestor directly under the
    // interface root; reordering the picture among its own siblings would change nothing.
    GameObject& picture = world.CreateObject("Image", &copy.transform());
    waypoint.Add(picture.AddComponent<Image>(), enemy.transform());
    EXPECT_LT(copy.transform().GetSiblingIndex(), progress.transform().GetSiblingIndex()) << name;
    EXPECT_LT(copy.transform().GetSiblingIndex(), failed.transform().GetSiblingIndex()) << name;
    EXPECT_GT(copy.transform().GetSiblingIndex(), 1) << "still over the touch field and overlay";
  }
}

// Spread changes the places in place, with one size per place. Markers may touch but not overlap,
// so each pair needs 60 pixels between centres on at least one axis, and spreading must not push a
// centre outside x 30 to 510 or y 30 to 930. At the corner that leaves only up or left to move.
TEST(EnemiesWaypoint, MarkersForEnemiesInOneDirectionAreSpacedApartOnScreen) {
  const IVec2 screen{540, 960};
  const Vec2 size{60, 60};
  struct Case {
    const char* what;
    std::vector<Vec2> places;
  } cases[] = {
      {"three on the right edge, one over the other", {{510, 400}, {510, 400}, {510, 410}}},
      {"two at the bottom right corner", {{510, 30}, {510, 30}}},
      {"two at the top edge", {{200, 930}, {210, 930}}},
      {"apart already", {{30, 100}, {510, 700}}},
  };
  for (auto& c : cases) {
    std::vector<Vec2> places = c.places;
    std::vector<Vec2> sizes(places.size(), size);
    EnemiesWaypoint::Spread(places, sizes, screen);
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_GE(places[i].x, 30) << c.what;
      EXPECT_LE(places[i].x, 510) << c.what;
      EXPECT_GE(places[i].y, 30) << c.what;
      EXPECT_LE(places[i].y, 930) << c.what;
      for (size_t j = 0; j < i; ++j)
        EXPECT_TRUE(std::abs(places[i].x - places[j].x) >= 60 - 1e-3f ||
                    std::abs(places[i].y - places[j].y) >= 60 - 1e-3f)
            << c.what << ": markers " << i << " and " << j << " overlap";
    }
  }
  // The loop above checks gaps and limits only, so it would also accept markers moved without
  // need.
  std::vector<Vec2> apart{{30, 100}, {510, 700}};
  std::vector<Vec2> sizes(2, size);
  EnemiesWaypoint::Spread(apart, sizes, screen);
  EXPECT_EQ(apart[1], Vec2(510, 700)) << "markers that do not touch stay where they point";
}

}  // namespace
}  // namespace fw::game
