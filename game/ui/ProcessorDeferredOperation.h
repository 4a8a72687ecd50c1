// Runs actions later: after some seconds (scaled or real), after some frames, or both; once or
// again and again. The panels use it to switch a closed panel off once its close animation is over.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace fw::game {

/// An action that can be compared: two actions made from the same component and method are
/// equal (so Remove finds them), and so are copies of one action made from a function. An action
/// bound to a component fails (throws) instead of running once that component is destroyed.
class DeferredAction {
 public:
  DeferredAction() = default;
  /// A plain function; only copies of this action compare equal to it.
  explicit DeferredAction(std::function<void()> fn);
  /// `method` of `target`.
  template <class T>
  DeferredAction(T* target, void (T::*method)()) : fn_([target, method] { (target->*method)(); }) {
    static_assert(sizeof(method) <= sizeof(methodBytes_), "member pointer too large");
    targetKey_ = target;
    std::memcpy(methodBytes_.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Component, T>) owner_ = Ref<Component>(target);
    hasOwner_ = std::is_base_of_v<Component, T>;
  }

  /// Runs the action; throws std::runtime_error if its component is gone.
  void operator()() const;
  explicit operator bool() const { return bool(fn_); }
  bool operator==(const DeferredAction& o) const;

 private:
  std::function<void()> fn_;
  const void* targetKey_ = nullptr;
  std::array<unsigned char, 32> methodBytes_{};
  unsigned long long id_ = 0;  // for plain functions: shared by copies
  Ref<Component> owner_;
  bool hasOwner_ = false;
};

class ProcessorDeferredOperation final : public Component {
 public:
  static constexpr const char* TypeName = "ProcessorDeferredOperation";

  /// One pending operation.
  struct Item {
    DeferredAction action;
    /// Dropped after it has run once.
    bool triggerOnce = false;
    /// Counts real time instead of scaled game time.
    bool isUnscaledDelta = false;
    /// Seconds that must be counted before it is due.
    float triggerPeriod = 0;
    /// Frames that must be counted before it is due.
    int triggerPeriodFrames = 0;
    float curPeriodBuffer = 0;
    int curFramesBuffer = 0;
    /// Taken out during a pass; leaves the list when the pass ends.
    bool removed = false;
  };

  ProcessorDeferredOperation();
  ~ProcessorDeferredOperation() override;

  /// The processor of `world`: the one created last, or null once it is gone.
  static ProcessorDeferredOperation* Of(const World& world);

  static void Describe(TypeBuilder<ProcessorDeferredOperation>&);

  void OnCreate() override;
  /// One pass over the pending operations, after animation.
  void OnLateFrame() override;

  /// Due after `triggerPeriod` seconds.
  void Add(DeferredAction action, bool triggerOnce, bool isUnscaledDelta, float triggerPeriod);
  /// Due after one frame: runs in the second pass after the call.
  void Add(DeferredAction action, bool triggerOnce);
  /// Due after `triggerPeriodFrames` frames: runs in pass N + 1 after the call.
  void Add(DeferredAction action, bool triggerOnce, int triggerPeriodFrames);
  /// Removes the earliest item with this action, if any.
  void Remove(const DeferredAction& action);

  /// The pending operations, in the order they were added (outside a pass none is `removed`).
  const std::vector<Item>& items() const { return items_; }
  /// One pass as the frame runs it, with the given time steps (tests drive it directly).
  void Pass(float deltaTime, float unscaledDeltaTime);

 private:
  std::vector<Item> items_;
  bool inPass_ = false;
};

}  // namespace fw::game
