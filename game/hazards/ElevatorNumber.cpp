// The indicator's writing and freeze.
#include "game/hazards/ElevatorNumber.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh3D.h"
#include "game/Tags.h"
#include "game/levels/LevelManagement.h"

namespace fw::game {

void ElevatorNumber::Describe(TypeBuilder<ElevatorNumber>& t) {
  t.Op("Completed", &ElevatorNumber::Completed, "Marks the floor count as done (from its clip)");
}

void ElevatorNumber::OnFrame() {
  if (completed) return;
  // The lamp shows it on every face it has (front and ends), so it reads from along the wall.
  if (LevelManagement* levels = LevelManagement::Of(world()))
    for (TextMesh3D* text : gameObject().GetComponentsInChildren<TextMesh3D>(true))
      text->SetText(std::to_string(levels->completedLevels));
  // The first frame's call is the one that freezes it; later ones would only repeat it.
  if (!scheduled_) {
    scheduled_ = true;
    Invoke(&ElevatorNumber::Completed, kWriteTime);
  }
}

void ElevatorNumber::Completed() {
  completed = true;
}

}  // namespace fw::game
