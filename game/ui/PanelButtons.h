// What the game panels share: subscribing a component's handler to a button's clicks, and
// offering an interstitial ad.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace fw::game {

/// Adds `handler` of `owner` to `button`'s clicks. The listener holds a handle, so a click
/// after the panel's component is gone does nothing.
template <class T>
ClickEvent::ListenerId SubscribeClick(T& owner, const Ref<Button>& button, void (T::*handler)()) {
  Button* b = button.get();
  if (!b) {
    Log::Warning(owner.DebugName() + ": its button is not set in the scene");
    return 0;
  }
  Ref<T> self(&owner);
  return b->onClick.AddListener([self, handler] {
    if (T* t = self.get()) (t->*handler)();
  });
}

inline void UnsubscribeClick(const Ref<Button>& button, ClickEvent::ListenerId id) {
  if (Button* b = button.get(); b && id) b->onClick.RemoveListener(id);
}

/// Offers an interstitial through the advertising component's single instance in `world`;
/// does nothing (with a warning) when the scene has none.
void OfferInterstitial(const World& world);

}  // namespace fw::game
