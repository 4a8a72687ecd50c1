// Copies of templates and live objects: references inside a copy point to the copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/core/Probe.h"

namespace fw::test {
namespace {

// Each test builds a small scene in its own World, copies or moves part of it, and checks where
// references point, when handlers ran and which components the world lists. Probe components write
// their handler calls to a Journal kept outside the World, so SetUp empties it to keep one test's
// entries out of the next.
struct InstantiateTest : ::testing::Test {
  void SetUp() override { Journal().clear(); }
  World world;
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointToTheCopyAndOutsideOnesStay) {
  GameObject& outside = world.CreateObject("outside");
  GameObject& tpl = world.CreateTemplateObject("Enemy");
  GameObject& head = world.CreateObject("head", &tpl.transform());
  auto& probe = tpl.AddComponent<Probe>();
  probe.label = "tpl";
  // head is a child of the template, so these three references stay inside the copied tree, one
  // for each kind of target: object, transform and component.
  probe.other = Ref<GameObject>(&head);
  probe.otherTransform = Ref<Transform>(&head.transform());
  // This second Probe keeps its default label, which the expected journal below shows as "p".
  probe.otherProbe = Ref<Probe>(&head.AddComponent<Probe>());
  // One entry leaves the tree and one names the template's own root, so the same list must come
  // out half kept and half redirected.
  probe.list = {Ref<GameObject>(&outside), Ref<GameObject>(&tpl)};
  EXPECT_TRUE(Journal().empty());  // nothing in a template runs

  GameObject& copy = world.Instantiate(tpl);
  auto* cp = copy.GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->label, "tpl");
  GameObject* copyHead = &copy.transform().GetChild(0).gameObject();
  EXPECT_EQ(cp->other.get(), copyHead);
  EXPECT_EQ(cp->otherTransform.get(), &copyHead->transform());
  EXPECT_EQ(cp->otherProbe.get(), copyHead->GetComponent<Probe>());
  EXPECT_EQ(cp->list[0].get(), &outside);
  EXPECT_EQ(cp->list[1].get(), &copy);
  // Creation handlers of the copy ran during instantiation, parent first.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"tpl.create", "tpl.enable", "p.create", "p.enable"}));
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_TRUE(tpl.isTemplate());
}

TEST_F(InstantiateTest, ACopyStandsWhereItIsPlacedBeforeItsCreationHandlerRuns) {
  struct Where : Component {
    // Starts at a value other than the expected (1, 2, 3), so the check fails if OnCreate never
    // ran.
    Vec3 seen{-1};
    void OnCreate() override { seen = transform().position(); }
  };
  GameObject& tpl = world.CreateTemplateObject("t");
  tpl.AddComponent<Where>();
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  // The position is given in world space: under a parent at (10, 0, 0) the local x becomes 1 - 10
  // = -9, while y and z stay.
  GameObject& c = world.Instantiate(tpl, Vec3{1, 2, 3}, Quat(1, 0, 0, 0), &parent.transform());
  EXPECT_EQ(c.GetComponent<Where>()->seen, Vec3(1, 2, 3));
  EXPECT_EQ(c.transform().localPosition(), Vec3(-9, 2, 3));
}

TEST_F(InstantiateTest, CopyingALiveObjectCopiesSceneDataNotWorkingState) {
  GameObject& live = world.CreateObject("live");
  auto& p = live.AddComponent<Probe>();
  p.label = "x";
  p.ticks = 5;  // working state, not scene data
  GameObject& c = world.Instantiate(live);
  EXPECT_EQ(c.GetComponent<Probe>()->label, "x");
  EXPECT_EQ(c.GetComponent<Probe>()->ticks, 0);
}

bool Listed(const World& world, const Component& c) {
  // Addresses are compared, so a template's component and its copy are told apart even when their
  // data is equal.
  const auto& all = world.allComponents();
  return std::find(all.begin(), all.end(), &c) != all.end();
}

TEST_F(InstantiateTest, ATemplateIsDataItsComponentsJoinTheScenesListsOnlyAsACopyOrWhenMovedIn) {
  GameObject& tpl = world.CreateTemplateObject("Crate");
  // The Probe sits on a child, so being part of a template has to reach down from the root.
  auto& inTemplate = world.CreateObject("lid", &tpl.transform()).AddComponent<Probe>();
  EXPECT_FALSE(Listed(world, inTemplate)) << "a template's component is no part of the scene";
  EXPECT_TRUE(world.FindComponents<Probe>().empty());

  GameObject& copy = world.Instantiate(tpl);
  Probe* inCopy = copy.GetComponentInChildren<Probe>();
  ASSERT_NE(inCopy, nullptr);
  EXPECT_TRUE(Listed(world, *inCopy));
  EXPECT_FALSE(Listed(world, inTemplate));
  EXPECT_EQ(world.FindComponents<Probe>(), std::vector<Probe*>{inCopy});

  // A copy placed under a template is data too; a template moved into the scene joins and runs.
  GameObject& nested = world.Instantiate(copy, &tpl.transform());
  EXPECT_FALSE(Listed(world, *nested.GetComponentInChildren<Probe>(true)));
  Journal().clear();
  // No copy is made here: inTemplate is the same component before and after, and the new parent
  // alone decides whether it is listed.
  tpl.transform().SetParent(&world.CreateObject("Yard").transform());
  EXPECT_FALSE(tpl.isTemplate());
  EXPECT_TRUE(Listed(world, inTemplate));
  world.Frame(1.0f / 60);
  EXPECT_NE(std::count(Journal().begin(), Journal().end(), "p.frame"), 0);

  // And an object moved into the template store leaves the lists and stops.
  copy.transform().SetParent(&world.CreateTemplateObject("Store").transform());
  EXPECT_FALSE(Listed(world, *inCopy));
}

}  // namespace
}  // namespace fw::test
