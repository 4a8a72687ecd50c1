// The scene helpers and state records: full names, nearest search, object search, and the
// records the state machine is built from.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "game/ui/Functions.h"

namespace fw::game {
namespace {

TEST(Functions, AFullNameRunsFromTheTopOfTheHierarchyDown) {
  World world;
  GameObject& player = world.CreateObject("Player");
  GameObject& hand = world.CreateObject("Hand", &player.transform());
  GameObject& finger = world.CreateObject("Finger", &hand.transform());
  // An object without a parent gives its bare name, with no leading slash.
  EXPECT_EQ(Functions::GetFullName(player), "Player");
  EXPECT_EQ(Functions::GetFullName(hand), "Player/Hand");
  EXPECT_EQ(Functions::GetFullName(finger), "Player/Hand/Finger");
}

// A world of named points. `all` keeps them in the order they were made, which the tie between
// equal distances depends on.
struct Points {
  World world;
  std::vector<Transform*> all;
  Transform& At(const char* name, Vec3 p) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(p);
    all.push_back(&o.transform());
    return o.transform();
  }
};

TEST(Functions, TheNearestIsFoundInListOrderWithTheFirstOfEqualDistancesWinning) {
  Points s;
  Transform& far = s.At("far", {10, 0, 0});
  Transform& left = s.At("left", {-2, 0, 0});
  Transform& right = s.At("right", {2, 0, 0});
  // Left and right are both 2 away, and left wins because it was added first.
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, s.all), &left);
  // The last argument lists candidates to leave out. Without left, the tie goes to right; with all
  // three left out there is no result.
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, s.all, {&left}), &right);
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, s.all, {&left, &right, &far}), nullptr);
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, {}), nullptr);
  // Null entries in the list are skipped, so callers need not tidy it first.
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, {nullptr, &far}), &far);
  // The plane form puts the point at z = 0.
  EXPECT_EQ(Functions::FindNearest(Vec2{9, 0}, s.all), &far);
}

TEST(Functions, AnObjectInItsOwnCandidateListIsNeverItsOwnNearest) {
  Points s;
  Transform& self = s.At("self", {0, 0, 0});
  Transform& near = s.At("near", {1, 0, 0});
  s.At("far", {5, 0, 0});
  // Self is at distance 0 and would win every search if it were not skipped.
  EXPECT_EQ(Functions::FindNearest(self, s.all), &near);
  EXPECT_EQ(Functions::FindNearest(self, s.all, {&near})->gameObject().name, "far");
}

TEST(Functions, TheDistanceLimitIgnoresDepthAlongZ) {
  Points s;
  Transform& self = s.At("self", {0, 0, 0});
  Transform& deep = s.At("deep", {1, 0, 50});
  // The real distance is about 50, but the limit sees only the 1 unit along x, so 2.0 lets it
  // through and 0.5 does not.
  EXPECT_EQ(Functions::FindNearest(self, s.all, 2.0f, {}), &deep);
  EXPECT_EQ(Functions::FindNearest(self, s.all, 0.5f, {}), nullptr);
}

// A minimal component that gives the typed searches something to find.
struct Marker : Component {
  int id = 0;
};

TEST(Functions, TheComponentFormReturnsTheComponentOnTheNearestCandidate) {
  World world;
  GameObject& self = world.CreateObject("self");
  auto& own = self.AddComponent<Marker>();
  auto make = [&](const char* n, float x) -> Marker& {
    GameObject& o = world.CreateObject(n);
    o.transform().SetPosition({x, 0, 0});
    return o.AddComponent<Marker>();
  };
  Marker& a = make("a", 1);
  Marker& b = make("b", 3);
  // The farther one, b at 3, is listed before a at 1, so the result has to come from distance and
  // not from order.
  EXPECT_EQ(Functions::FindNearestOf<Marker>(self.transform(), {&own, &b, &a}), &a);
  EXPECT_EQ(Functions::FindNearestOf<Marker>(self.transform(), {&own, &b, &a}, {&a}), &b);
  EXPECT_EQ(Functions::FindNearestOf<Marker>(self.transform(), {&own}), nullptr);
}

TEST(Functions, ObjectSearchAndHierarchyWideSettingsReachInactiveDescendants) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& off = world.CreateObject("Off", &root.transform());
  // Deep is below this object and so is inactive as well, which is the case the searches have to
  // reach.
  off.SetActive(false);
  GameObject& deep = world.CreateObject("Deep", &off.transform());
  auto& m = deep.AddComponent<Marker>();
  // The search includes the object it starts from.
  EXPECT_EQ(Functions::FindObject(root, "Root"), &root);
  EXPECT_EQ(Functions::FindObject(root, "Deep"), &deep);
  EXPECT_EQ(Functions::FindObject(root, "Nowhere"), nullptr);
  EXPECT_EQ(Functions::GetAllComponents<Marker>(root), std::vector<Marker*>{&m});

  Functions::SetActiveAllComponents(root, false);
  EXPECT_FALSE(m.enabled());
  // Despite its wide reach, the switch leaves transforms enabled.
  EXPECT_TRUE(deep.transform().enabled());
  Functions::SetLayerRecursively(root, 2);
  EXPECT_EQ(deep.layer, 2);

  // One live reference, one that was empty from the start, and one that is about to lose its
  // object.
  std::vector<Ref<GameObject>> list{Ref(&root), Ref<GameObject>(), Ref(&deep)};
  // Destroys Deep along with its parent, and at once, so its reference is already null when
  // RemoveNull runs.
  world.DestroyImmediate(off);
  Functions::RemoveNull(list);
  EXPECT_EQ(list, std::vector<Ref<GameObject>>{Ref(&root)});
}

TEST(StateDefault, ANewRecordAdmitsEveryTransitionAndItsHandlersDoNothing) {
  StateDefault a, b;
  EXPECT_TRUE(a.Condition(0));
  EXPECT_TRUE(a.Condition(-42));
  a.Handle();
  a.OnStart();
  a.OnEnd(3);
  // Both records start with the same shared handlers; changing one leaves the other alone.
  EXPECT_EQ(*a.Condition.target<bool (*)(int)>(), *b.Condition.target<bool (*)(int)>());
  // target() gives a pointer only if the stored callable has exactly this type. The default
  // handlers therefore have to be plain functions: with a lambda inside, this would dereference
  // null.
  EXPECT_EQ(*a.OnStart.target<void (*)()>(), *b.OnStart.target<void (*)()>());
  a.Condition = [](int) { return false; };
  EXPECT_TRUE(b.Condition(1));

  StateDefaultOf<float> generic;
  // The state id stays an int in the generic form; the type argument changes what OnStart takes.
  EXPECT_TRUE(generic.Condition(5));
  generic.OnStart(1.5f);
}

TEST(StateDefault, AddStateKeepsTheFirstRecordOfAnIdAndRefusesTheSecond) {
  StatesMap map;
  int entered = 0, left = -1;
  Functions::AddState(
      map, 2, [&] { ++entered; }, [&](int to) { left = to; });
  // The second set of handlers is empty, so the counts below would stay at their starting values
  // if it had replaced the first.
  EXPECT_THROW(Functions::AddState(
                   map, 2, [] {}, [](int) {}),
               std::invalid_argument);
  ASSERT_EQ(map.size(), 1u);
  map.at(2).OnStart();
  map.at(2).OnEnd(4);
  // AddState was given no Handle and no Condition, so both keep their defaults: one does nothing,
  // the other admits any id.
  map.at(2).Handle();
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 4);
  EXPECT_TRUE(map.at(2).Condition(9));
}

}  // namespace
}  // namespace fw::game
