// Reading an object's roles from its name and tag.
#include "game/Tags.h"

#include <string>

#include "engine/core/Object.h"

namespace fw::game::role {

namespace {
// Turns an object's name and tag into a mask of role bits. Has asks Of, and Of passes Resolve to
// the object, so the case-sensitive string searches stay in Resolve.
bool Contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}
}  // namespace

uint32_t Resolve(const GameObject& object) {
  const std::string& n = object.name;
  uint32_t r = 0;
  // The tests are independent and their bits add up: "wall.tv" gets Wall | Fixture, 1 + 4 = 5.
  if (Contains(n, "wall")) r |= Wall;
  if (Contains(n, "door")) r |= DoorPart;
  if (Contains(n, ".")) r |= Fixture;
  if (Contains(n, "column")) r |= Column;
  if (Contains(n, "Electro")) r |= ElectroPanel;
  if (Contains(n, "Enemy")) r |= EnemyNamed;
  if (Contains(n, "Cube")) r |= Floor;
  if (Contains(n, "piece")) r |= Debris;
  if (n == "pelvis") r |= Pelvis;
  if (Contains(object.tag(), "Enemy")) r |= EnemyTagged;
  // "Door" misses the lower-case "door" search above, so its name gives it this bit but not
  // DoorPart.
  if (n == "Door") r |= Door;
  if (n == "Camera" || n == "Player") r |= PlayerRig;
  if (Contains(n, "WarningEnemy")) r |= Marker;
  return r;
}

uint32_t Of(const GameObject& object) {
  return object.Roles(&Resolve);
}

bool Has(const GameObject& object, uint32_t any) {
  return (Of(object) & any) != 0;
}

}  // namespace fw::game::role
