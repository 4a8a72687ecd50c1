// Every interface panel: opens and closes with its "Panel In" / "Panel Out" animations, keeps the
// list of open panels, can be held back from opening, and switches itself off a second after
// it closes.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fw {
class Animator;
}

namespace fw::game {

/// An event without arguments. Handlers run in the order they subscribed.
class PanelEvent {
 public:
  using Handler = std::function<void()>;
  using HandlerId = int;
  HandlerId Subscribe(Handler h);
  void Unsubscribe(HandlerId id);
  void Raise() const;
  size_t count() const { return handlers_.size(); }

 private:
  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId nextId_ = 1;
};

class Panel final : public Component {
 public:
  static constexpr const char* TypeName = "Panel";

  enum class FadeMode { In = 0, Out = 1 };
  /// None: never opened or closed.
  enum class State { None = 0, Opened = 1, Closed = 2 };

  static constexpr const char* EventKeyOnPanelOpen = "EventOnPanelOpen";
  static constexpr const char* EventKeyOnPanelClose = "EventOnPanelClose";
  /// Animator states played on opening and closing.
  static constexpr const char* AnimKeyPanelFadeIn = "Panel In";
  static constexpr const char* AnimKeyPanelFadeOut = "Panel Out";

  /// Plays "Panel In" and "Panel Out". The close must last at most a second: the panel is
  /// switched off one second of game time after it closes.
  Ref<Animator> animator;
  /// Marks panels that shade what lies below (see UpperShaded).
  bool fading = false;
  bool hideOnStart = true;
  bool closeOnShadowClick = false;
  bool playShowHideAudio = false;
  /// Keep the layout position the panel was placed at instead of centring it at start.
  bool saveInitialPosition = false;

  /// The open panels of `world`, in the order they opened; empty entries are panels destroyed
  /// while open. Each world keeps its own.
  static std::vector<Ref<Panel>>& curShowedPanels(World& world);
  /// The most recently opened panel of `world` with `fading`, or null.
  static Panel* UpperShaded(World& world);

  /// Calls OpenPanel or ClosePanel of each panel in list order.
  struct PanelList {
    std::vector<Ref<Panel>> list;
    void OpenPanels();
    void ClosePanels();
  };

  Panel();
  static void Describe(TypeBuilder<Panel>& t);

  void OnEnable() override;
  void OnStart() override;
  void OnDestroyed() override;

  PanelEvent::HandlerId SubscribePanelShow(PanelEvent::Handler h) {
    return onPanelShow_.Subscribe(std::move(h));
  }
  void UnsubscribePanelShow(PanelEvent::HandlerId id) { onPanelShow_.Unsubscribe(id); }
  PanelEvent::HandlerId SubscribePanelHide(PanelEvent::Handler h) {
    return onPanelHide_.Subscribe(std::move(h));
  }
  void UnsubscribePanelHide(PanelEvent::HandlerId id) { onPanelHide_.Unsubscribe(id); }

  State CurState() const { return curState_; }

  /// While any blocker is held the panel does not open; it opens within a frame of the last
  /// blocker's release if an opening was asked for meanwhile.
  void SetBlock(const void* blocker, bool arg);
  void TogglePanel(bool arg);
  /// Switches the panel's object on, then fades in.
  void OpenPanel();
  /// Fades out; the object is switched off one second later if the panel is still closed then.
  void ClosePanel();

  /// The deferred switch-off: turns the object off if the panel is closed when it runs.
  void CheckDeactivate();

 private:
  void PanelFade(FadeMode fadeMode);
  void Show();
  void Hide();
  Routine WaitToShow();
  void AddDeactivationCheck();
  void PlayAnimation(const char* state);
  /// A closing panel's controls stay visible through the fade-out (a second of game time, far
  /// longer in slow motion) but no longer act: the panel's canvas group turns them off.
  void ControlsWhileClosed(bool closed);

  PanelEvent onPanelShow_;
  PanelEvent onPanelHide_;
  State curState_ = State::None;
  std::vector<const void*> blockersToShow_;
  bool controlsOff_ = false;  // the canvas group was interactable and the close turned it off
};

}  // namespace fw::game
