// The roles the game reads from the names and tags its data gives objects.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/Tags.h"

namespace fw::game::test {
namespace {

TEST(Roles, TheDatasNamesAndTagsReadAsTheirRoles) {
  struct Case {
    const char* name;
    const char* tag;
    uint32_t roles;
  };
  // Each row pins the full set of roles, so a role too many fails as surely as one too few.
  // "wall.tv Tv" reads as both Wall and Fixture, "piece glass" is Debris while "window glass" has
  // no role, and the ChickenBoss tag leaves EnemyTagged unset where UsuallyEnemy sets it.
  const Case cases[] = {
      {"Floor Cube", "", role::Floor},
      {"Back wall", "", role::Wall},
      {"wall.tv Tv", "", role::Wall | role::Fixture},
      {"door frame", "", role::DoorPart},
      {"Door", "Door", role::Door},
      {"column", "", role::Column},
      {"Electro panel", "", role::ElectroPanel},
      {"piece glass", "", role::Debris},
      {"pelvis", "", role::Pelvis},
      {"Enemy", "UsuallyEnemy", role::EnemyNamed | role::EnemyTagged},
      {"Enemy Chicken Boss", "ChickenBoss", role::EnemyNamed},
      {"Camera", "MainCamera", role::PlayerRig},
      {"WarningEnemy(Clone)", "", role::EnemyNamed | role::Marker},
      {"window glass", "", 0},
  };
  World world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = world.CreateObject(c.name);
    o.SetTag(c.tag);
    EXPECT_EQ(role::Of(o), c.roles);
  }
  // Has asks about Shield alone, so unlike the table this does not pin which other roles the
  // lintel carries.
  EXPECT_TRUE(role::Has(world.CreateObject("wall lintel"), role::Shield));
}

}  // namespace
}  // namespace fw::game::test
