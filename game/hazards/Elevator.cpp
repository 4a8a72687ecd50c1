// The elevator doors' two operations.
#include "game/hazards/Elevator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "game/hazards/HazardKit.h"

namespace fw::game {

void Elevator::Describe(TypeBuilder<Elevator>& t) {
  t.Field("sound", &Elevator::sound, "Door sound, played on every open and close")
      .Op("OpenElevator", &Elevator::OpenElevator, "Plays the sound")
      .Op("CloseElevator", &Elevator::CloseElevator, "Plays the sound");
}

// Looked up once; without an Animator on this object, both operations still play the sound but
// move nothing.
void Elevator::OnStart() {
  anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void Elevator::OpenElevator() {
  if (sound) sound->Play();
  if (anim) {
    // Both flags are written on each call, so they stay opposite whichever operation ran last.
    anim->SetBool("Open", true);
    anim->SetBool("Close", false);
  }
  // Only opening is reported as a hazard going off; CloseElevator makes no such call.
  hazards::SetOff(world(), TypeName);
}

void Elevator::CloseElevator() {
  if (sound) sound->Play();
  if (anim) {
    anim->SetBool("Close", true);
    anim->SetBool("Open", false);
  }
}

}  // namespace fw::game
