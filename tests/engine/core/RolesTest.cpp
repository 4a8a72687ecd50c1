// Object roles: what a name and tag say an object is, read once per object, and again only when
// the name or tag is set anew.
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw::test {
namespace {

int reads = 0;
uint32_t CountingResolver(const GameObject& o) {
  ++reads;
  return (o.name == "wall" ? 1u : 0u) | (o.tag() == "Enemy" ? 2u : 0u);
}

struct RolesTest : ::testing::Test {
  void SetUp() override { reads = 0; }
  World world;
};

TEST_F(RolesTest, AreReadOnceHoweverOftenTheyAreAsked) {
  GameObject& wall = world.CreateObject("wall");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(wall.Roles(&CountingResolver), 1u);
  EXPECT_EQ(reads, 1);
}

TEST_F(RolesTest, ANewTagOrNameIsReadAgainAndACopyReadsItsOwn) {
  GameObject& o = world.CreateObject("crate");
  EXPECT_EQ(o.Roles(&CountingResolver), 0u);
  o.SetTag("Enemy");
  EXPECT_EQ(o.Roles(&CountingResolver), 2u);
  o.SetName("wall");
  EXPECT_EQ(o.Roles(&CountingResolver), 3u);
  GameObject& copy = world.Instantiate(o);
  EXPECT_EQ(copy.Roles(&CountingResolver), 3u);
  copy.SetTag("");
  EXPECT_EQ(copy.Roles(&CountingResolver), 1u);
  EXPECT_EQ(o.Roles(&CountingResolver), 3u) << "the original keeps its own";
}

}  // namespace
}  // namespace fw::test
