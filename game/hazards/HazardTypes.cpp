// The hazards this folder holds, registered with the data loader.
#include "game/hazards/HazardTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "game/hazards/Break.h"
#include "game/hazards/BreakInside.h"
#include "game/hazards/BreakPlayer.h"
#include "game/hazards/ButtonVent.h"
#include "game/hazards/Door.h"
#include "game/hazards/Electro.h"
#include "game/hazards/Elevator.h"
#include "game/hazards/ElevatorNumber.h"
#include "game/hazards/ExplosionPhysicsForce.h"
#include "game/hazards/FireExtinguisher.h"
#include "game/hazards/HazardModels.h"
#include "game/hazards/ParticleSystemMultiplier.h"
#include "game/hazards/Vent.h"
#include "game/hazards/WallObjects.h"

namespace fw::game {

// Gives the registry the component types of the hazards, after adding the fan's two models to the
// model library.
void RegisterHazardTypes(Registry& r) {
  // The model library is shared rather than held by `r`: AddModels looks for "fan.floor" and
  // returns when it is there, so filling a second registry does not add the models again.
  hazards::AddModels();
  r.Add<Door>();
  r.Add<Vent>();
  r.Add<ButtonVent>();
  r.Add<Electro>();
  r.Add<Break>();
  r.Add<BreakInside>();
  r.Add<BreakPlayer>();
  r.Add<WallObjects>();
  r.Add<FireExtinguisher>();
  r.Add<ExplosionPhysicsForce>();
  r.Add<ParticleSystemMultiplier>();
  r.Add<Elevator>();
  r.Add<ElevatorNumber>();
}

}  // namespace fw::game
