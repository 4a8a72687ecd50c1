// One state of an integer-keyed state machine: when it may be entered and what runs on entering
// and leaving it. The interface's game state manager builds its machine from these.
#pragma once

#include <functional>
#include <map>

namespace fw::game {

class StateDefault {
 public:
  /// Asked with the id of the state being left; false refuses the transition.
  using TransitionCondition = std::function<bool(int from)>;

  /// Starts with the shared always-true condition and do-nothing handlers, so a machine can call
  /// any field without checking it.
  StateDefault();

  TransitionCondition Condition;
  /// A per-state slot the game leaves unused.
  std::function<void()> Handle;
  /// Runs when this state is entered.
  std::function<void()> OnStart;
  /// Runs when this state is left, with the id of the state being entered.
  std::function<void(int)> OnEnd;

  /// The shared defaults every record starts with.
  static bool AlwaysTrue(int from);
  static void DoNothing();
  static void DoNothingWith(int);
};

/// The same record for machines whose handlers take one argument of type T.
template <class T>
class StateDefaultOf {
 public:
  using TransitionCondition = std::function<bool(int from)>;

  StateDefaultOf()
      : Condition(&StateDefault::AlwaysTrue),
        Handle(&DoNothingWith),
        OnStart(&DoNothingWith),
        OnEnd(&DoNothingWith) {}

  TransitionCondition Condition;
  std::function<void(T)> Handle;
  std::function<void(T)> OnStart;
  std::function<void(T)> OnEnd;

  static void DoNothingWith(T) {}
};

/// State id to its record. Records are added once and never replaced.
using StatesMap = std::map<int, StateDefault>;

}  // namespace fw::game
