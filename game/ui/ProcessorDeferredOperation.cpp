// The deferred-operation pass: once a frame, after animation.
#include "game/ui/ProcessorDeferredOperation.h"

#include <atomic>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw::game {

namespace {
/// Thrown when an action's component is gone: the item is dropped quietly, since a panel
/// destroyed within a second of closing is ordinary.
struct TargetGone : std::runtime_error {
  TargetGone() : std::runtime_error("the action's component is gone") {}
};

}  // namespace

DeferredAction::DeferredAction(std::function<void()> fn) : fn_(std::move(fn)) {
  static std::atomic<unsigned long long> next{1};
  id_ = next++;
}

void DeferredAction::operator()() const {
  if (hasOwner_ && !owner_) throw TargetGone();
  if (!fn_) throw std::runtime_error("empty action");
  fn_();
}

bool DeferredAction::operator==(const DeferredAction& o) const {
  if (id_ || o.id_) return id_ == o.id_;
  return targetKey_ == o.targetKey_ && methodBytes_ == o.methodBytes_ && bool(fn_) == bool(o.fn_);
}

ProcessorDeferredOperation::ProcessorDeferredOperation() = default;

ProcessorDeferredOperation::~ProcessorDeferredOperation() = default;

void ProcessorDeferredOperation::Describe(TypeBuilder<ProcessorDeferredOperation>&) {}

ProcessorDeferredOperation* ProcessorDeferredOperation::Of(const World& world) {
  return world.Instance<ProcessorDeferredOperation>();
}

void ProcessorDeferredOperation::OnCreate() {
  world().SetInstance(*this);
}

void ProcessorDeferredOperation::OnLateFrame() {
  const Time& t = world().time;
  Pass(t.deltaTime, t.unscaledDeltaTime);
}

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce, bool isUnscaledDelta,
                                     float triggerPeriod) {
  Item item;
  item.action = std::move(action);
  item.triggerOnce = triggerOnce;
  item.isUnscaledDelta = isUnscaledDelta;
  item.triggerPeriod = triggerPeriod;
  item.triggerPeriodFrames = 0;
  items_.push_back(std::move(item));
}

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce) {
  Add(std::move(action), triggerOnce, 1);
}

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce,
                                     int triggerPeriodFrames) {
  Item item;
  item.action = std::move(action);
  item.triggerOnce = triggerOnce;
  item.triggerPeriodFrames = triggerPeriodFrames;
  items_.push_back(std::move(item));
}

void ProcessorDeferredOperation::Remove(const DeferredAction& action) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].removed && items_[i].action == action) {
      if (inPass_)
        items_[i].removed = true;  // swept at the end of the pass, so indices stay put
      else
        items_.erase(items_.begin() + long(i));
      return;
    }
}

void ProcessorDeferredOperation::Pass(float deltaTime, float unscaledDeltaTime) {
  // Items leave the list only at the end of the pass: an action may add or remove items while
  // it runs, and marking keeps every index of the walk pointing at the item it meant.
  inPass_ = true;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].removed) continue;
    Item& item = items_[i];
    if (item.curPeriodBuffer < item.triggerPeriod ||
        item.curFramesBuffer < item.triggerPeriodFrames) {
      item.curPeriodBuffer += item.isUnscaledDelta ? unscaledDeltaTime : deltaTime;
      item.curFramesBuffer += 1;
      continue;
    }
    item.curPeriodBuffer = 0;
    item.curFramesBuffer = 0;
    DeferredAction action = item.action;  // the list may grow while it runs
    bool failed = false;
    try {
      action();
    } catch (const TargetGone&) {
      failed = true;
    } catch (const std::exception& e) {
      failed = true;
      Log::Warning("deferred operation of " + DebugName() + " failed: " + e.what());
    } catch (...) {
      failed = true;
      Log::Warning("deferred operation of " + DebugName() + " failed");
    }
    Item& after = items_[i];
    if (failed || after.triggerOnce) after.removed = true;
  }
  inPass_ = false;
  std::erase_if(items_, [](const Item& it) { return it.removed; });
}

}  // namespace fw::game
