// The shared defaults of the state records.
#include "game/ui/StateDefault.h"

namespace fw::game {

bool StateDefault::AlwaysTrue(int) {
  return true;
}
void StateDefault::DoNothing() {}
void StateDefault::DoNothingWith(int) {}

StateDefault::StateDefault()
    : Condition(&AlwaysTrue), Handle(&DoNothing), OnStart(&DoNothing), OnEnd(&DoNothingWith) {}

}  // namespace fw::game
