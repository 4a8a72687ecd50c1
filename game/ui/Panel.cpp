// Panel opening and closing: the fade table, blockers, and the switch-off a second after a close.
#include "game/ui/Panel.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ProcessorDeferredOperation.h"

namespace fw::game {

// ---------------------------------------------------------------- event

PanelEvent::HandlerId PanelEvent::Subscribe(Handler h) {
  // Ids count up from 1 and are not reused: after subscribing 1 and 2 and removing 1, the next
  // handler gets 3. An old id therefore can't remove a newer handler.
  handlers_.emplace_back(nextId_, std::move(h));
  return nextId_++;
}

void PanelEvent::Unsubscribe(HandlerId id) {
  // An id that is not in the list removes nothing, so unsubscribing twice is harmless.
  std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
}

void PanelEvent::Raise() const {
  // A copy: a handler may subscribe or unsubscribe while the event runs.
  auto handlers = handlers_;
  // Changes made by a handler take effect from the next raise: one removed during this run is
  // still called, one added is not.
  for (auto& [id, h] : handlers) h();
}

// ---------------------------------------------------------------- panel

namespace {
/// The world's stack of open panels.
struct ShowedPanels {
  std::vector<Ref<Panel>> list;
};
}  // namespace

std::vector<Ref<Panel>>& Panel::curShowedPanels(World& world) {
  return world.Service<ShowedPanels>().list;
}

Panel* Panel::UpperShaded(World& world) {
  auto& panels = curShowedPanels(world);
  // Walked from the back because the list is in opening order. With a shading panel opened first
  // and a plain one after it, the plain one is passed over and the first is returned. Entries of
  // destroyed panels are skipped.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if (Panel* p = it->get(); p && p->fading) return p;
  return nullptr;
}

void Panel::PanelList::OpenPanels() {
  for (auto& p : list)
    if (p) p->OpenPanel();
}

void Panel::PanelList::ClosePanels() {
  for (auto& p : list)
    if (p) p->ClosePanel();
}

Panel::Panel() = default;

void Panel::Describe(TypeBuilder<Panel>& t) {
  t.Field("animator", &Panel::animator, "Plays \"Panel In\" and \"Panel Out\"")
      .Field("fading", &Panel::fading, "Marks panels that shade what lies below (see UpperShaded)")
      .Field("hideOnStart", &Panel::hideOnStart, "The panel is hidden when the scene starts")
      .Field("closeOnShadowClick", &Panel::closeOnShadowClick,
             "A touch on the shade behind it closes it")
      .Field("playShowHideAudio", &Panel::playShowHideAudio,
             "Plays the panel sounds as it opens and closes")
      .Field("saveInitialPosition", &Panel::saveInitialPosition,
             "Keep the layout position the panel was placed at instead of centring it at start")
      .Op("OpenPanel", &Panel::OpenPanel, "Switches the panel's object on, then fades in")
      .Op("ClosePanel", &Panel::ClosePanel, "Fades out")
      .Op("TogglePanel", &Panel::TogglePanel, "Opens the panel if it is closed, else closes it")
      .Op("CheckDeactivate", &Panel::CheckDeactivate,
          "The deferred switch-off: turns the object off if the panel is closed when it runs");
}

void Panel::OnEnable() {
  // Switched on again after its close ran its course (code shows panels this way too).
  ControlsWhileClosed(false);
}

void Panel::OnStart() {
  // Done before the state check below, so a panel opened ahead of its first frame is centred too.
  if (!saveInitialPosition)
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->anchoredPosition = {0, 0};
  // Opened or closed before its first frame: that request stands.
  if (curState_ != State::None) return;
  if (!hideOnStart) {
    OpenPanel();
    return;
  }
  // The state is still None here, so this runs the whole of Hide: the panel becomes Closed and its
  // hide handlers are called, even though it was never shown.
  PanelFade(FadeMode::Out);
  gameObject().SetActive(false);
}

void Panel::OnDestroyed() {
  auto& panels = curShowedPanels(world());
  // Also sweeps out the empty entries that other destroyed panels left.
  std::erase_if(panels, [this](const Ref<Panel>& p) { return !p || p.get() == this; });
}

// Blockers are told apart by address and each is held at most once, so one release undoes any
// number of holds by the same blocker.
void Panel::SetBlock(const void* blocker, bool arg) {
  auto it = std::find(blockersToShow_.begin(), blockersToShow_.end(), blocker);
  if (arg) {
    if (it == blockersToShow_.end()) blockersToShow_.push_back(blocker);
  } else if (it != blockersToShow_.end()) {
    blockersToShow_.erase(it);
  }
}

// The argument picks the direction; the current state is not flipped. Passing true to an open
// panel leaves it open.
void Panel::TogglePanel(bool arg) {
  if (arg)
    OpenPanel();
  else
    PanelFade(FadeMode::Out);
}

void Panel::OpenPanel() {
  gameObject().SetActive(true);
  PanelFade(FadeMode::In);
}

void Panel::ClosePanel() {
  PanelFade(FadeMode::Out);
}

void Panel::PanelFade(FadeMode fadeMode) {
  // Opening an open panel or closing a closed one falls through, so handlers run once per real
  // change and the panel is listed only once. None accepts either request.
  switch (curState_) {
    case State::None:
      fadeMode == FadeMode::In ? Show() : Hide();
      break;
    case State::Opened:
      if (fadeMode == FadeMode::Out) Hide();
      break;
    case State::Closed:
      if (fadeMode == FadeMode::In) Show();
      break;
  }
}

void Panel::Show() {
  if (!blockersToShow_.empty()) {
    // The state stays as it was while waiting. Several requests may each start a routine; the
    // first to finish opens the panel and the others then find it Opened and do nothing.
    StartRoutine(WaitToShow());
    return;
  }
  curShowedPanels(world()).push_back(Ref<Panel>(this));
  transform().SetAsLastSibling();
  // Set before the event, so a show handler that reads CurState or the open list already sees the
  // panel as open.
  curState_ = State::Opened;
  ControlsWhileClosed(false);
  onPanelShow_.Raise();
  AddDeactivationCheck();
  PlayAnimation(AnimKeyPanelFadeIn);
}

void Panel::Hide() {
  // A close cancels an opening still held back by a blocker; otherwise the panel would open
  // later although the last request was to close it.
  StopAllRoutines();
  auto& panels = curShowedPanels(world());
  // A panel hidden from None was never listed, hence the test before erasing.
  if (auto it = std::find(panels.begin(), panels.end(), Ref<Panel>(this)); it != panels.end())
    panels.erase(it);
  curState_ = State::Closed;
  ControlsWhileClosed(true);
  onPanelHide_.Raise();
  AddDeactivationCheck();
  PlayAnimation(AnimKeyPanelFadeOut);
}

Routine Panel::WaitToShow() {
  while (!blockersToShow_.empty()) co_await WaitFrame{};
  // Through PanelFade rather than Show, so the state is looked at again after the wait.
  PanelFade(FadeMode::In);
}

void Panel::AddDeactivationCheck() {
  auto* processor = ProcessorDeferredOperation::Of(world());
  if (!processor) {
    Log::Warning(DebugName() + ": no ProcessorDeferredOperation in the scene; the panel stays on");
    return;
  }
  processor->Add(DeferredAction(this, &Panel::CheckDeactivate), true, false, 1.0f);
}

void Panel::CheckDeactivate() {
  // The state is read when the check runs, not when it was queued: a panel reopened by then stays
  // on.
  if (curState_ == State::Closed) gameObject().SetActive(false);
}

void Panel::PlayAnimation(const char* state) {
  if (Animator* a = animator.get()) a->Play(state);
}

void Panel::ControlsWhileClosed(bool closed) {
  auto* group = gameObject().GetComponent<CanvasGroup>();
  if (!group) return;
  if (closed && group->interactable) {
    group->interactable = false;
    // Remembers that the close did this. A group already inert skips this branch, the flag stays
    // false, and the next opening leaves the group inert.
    controlsOff_ = true;
  } else if (!closed && controlsOff_) {
    // Only what the close turned off comes back: a group made inert in data stays so.
    group->interactable = true;
    controlsOff_ = false;
  }
}

}  // namespace fw::game
