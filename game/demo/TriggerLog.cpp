// Logging the ride's trigger calls.
#include "game/demo/TriggerLog.h"

#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw::game {
namespace {

// Each operation turns its call into text and hands it to Note, which logs it with a prefix and
// keeps it without one, in call order. A null argument is written as "nothing", so the call still
// leaves an entry.
std::string NameOf(const GameObject* o) {
  return o ? o->name : std::string("nothing");
}

}  // namespace

void TriggerLog::Describe(TypeBuilder<TriggerLog>& t) {
  t.Op("LookToward", &TriggerLog::LookToward, "Notes the call (test scenes)")
      .Op("StopLook", &TriggerLog::StopLook, "Notes the call (test scenes)")
      .Op("ChangeSpeed", &TriggerLog::ChangeSpeed, "Notes the call (test scenes)")
      .Op("WaitForKill", &TriggerLog::WaitForKill, "Notes the call (test scenes)")
      .Op("Finish", &TriggerLog::Finish, "Notes the call (test scenes)");
}

void TriggerLog::LookToward(Transform* lookPoint) {
  Note("LookToward(" + NameOf(lookPoint ? &lookPoint->gameObject() : nullptr) + ")");
}

void TriggerLog::StopLook() {
  Note("StopLook()");
}

// %g drops trailing zeros, so 3.0 is noted as "ChangeSpeed(3)"; its six significant digits keep
// any float well within the buffer.
void TriggerLog::ChangeSpeed(float speed) {
  char text[48];
  std::snprintf(text, sizeof text, "ChangeSpeed(%g)", double(speed));
  Note(text);
}

void TriggerLog::WaitForKill(GameObject* group) {
  Note("WaitForKill(" + NameOf(group) + ")");
}

void TriggerLog::Finish() {
  Note("Finish()");
}

// Logging comes first because the move gives the text away.
void TriggerLog::Note(std::string call) {
  Log::Info("trigger: " + call);
  calls_.push_back(std::move(call));
}

}  // namespace fw::game
