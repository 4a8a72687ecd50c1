// The autopilot's eyes and fingers.
#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/SceneHash.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"

namespace fw::app {
namespace {

// Buttons the autopilot presses, most urgent first: an ad covering the game, then the way on.
constexpr std::array<const char*, 6> kIdleButtons = {"Close",   "Start",    "Next",
                                                     "Restart", "Continue", "Play"};
// The won and failed panels' way on: pressed only once the panel has been read, as a person
// would, while the level's last bodies still fly under it and what they set off is counted.
constexpr int kNextPriority = 2, kRestartPriority = 3;
constexpr double kReadPanel = 1.0;  // real seconds

int Priority(const std::string& name) {
  for (size_t i = 0; i < kIdleButtons.size(); ++i)
    if (name.find(kIdleButtons[i]) != std::string::npos) return int(i);
  return -1;
}

/// How visible an element is to a person: its own alpha times every fading group above it.
float Visibility(const GameObject& o) {
  float a = 1;
  if (auto* g = o.GetComponent<Graphic>()) a *= g->color.a;
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* group = p->GetComponent<CanvasGroup>()) a *= group->alpha;
  return a;
}

InputState* Input(World& w) {
  auto* s = InputSystem::Of(w);
  return s ? &s->state() : nullptr;
}

}  // namespace

Autopilot::Autopilot(World& world, Mode mode, std::optional<int> levels)
    : world_(world), mode_(mode), levels_(levels) {}

void Autopilot::Tap(Vec2 p) {
  InputState* in = Input(world_);
  if (!in) return;
  tapFinger_ = nextFinger_++;
  tapAt_ = p;
  in->FingerDown(tapFinger_, p);
  tapUpIn_ = 2;
}

void Autopilot::Release() {
  InputState* in = Input(world_);
  if (in && dragging_) in->FingerUp(dragFinger_, dragAt_);
  dragging_ = false;
}

void Autopilot::DragTowards(Vec2 delta) {
  InputState* in = Input(world_);
  if (!in) return;
  Vec2 centre = Vec2(world_.screenSize) * 0.5f;
  if (!dragging_) {
    dragFinger_ = nextFinger_++;
    dragAt_ = centre;
    in->FingerDown(dragFinger_, dragAt_);
    dragging_ = true;
    return;
  }
  dragAt_ += delta;
  // Keep the finger on the screen: lift and put it down again near the middle when it drifts.
  if (std::abs(dragAt_.x - centre.x) > centre.x * 0.8f ||
      std::abs(dragAt_.y - centre.y) > centre.y * 0.8f) {
    in->FingerUp(dragFinger_, dragAt_ - delta);
    dragging_ = false;
    return;
  }
  in->FingerMove(dragFinger_, dragAt_);
}

bool Autopilot::PressAButton() {
  // Like a person, it first looks at what the game shows, and leaves time between presses.
  if (world_.time.unscaledTime < 0.5 || world_.time.unscaledTime - lastPress_ < 0.6) return false;
  auto* ui = world_.GetSystem<UiSystem>();
  if (!ui) return false;
  Button* best = nullptr;
  int bestPriority = 1 << 30;
  Vec2 bestAt{0};
  bool panelShown = false;
  static const bool debug = std::getenv("FISTWAY_AUTOPILOT_DEBUG") != nullptr;
  for (Button* b : world_.FindComponents<Button>()) {
    if (debug && world_.time.frameCount % 120 == 0) {
      std::fprintf(stderr, "autopilot: frame %lld button '%s' interactable %d visible %.2f:",
                   world_.time.frameCount, b->gameObject().name.c_str(), int(b->IsInteractable()),
                   Visibility(b->gameObject()));
      for (const GameObject* p = &b->gameObject(); p; p = p->parent()) {
        if (auto* g = p->GetComponent<Graphic>())
          std::fprintf(stderr, " %s.color.a=%.2f", p->name.c_str(), g->color.a);
        if (auto* cg = p->GetComponent<CanvasGroup>())
          std::fprintf(stderr, " %s.group=%.2f", p->name.c_str(), cg->alpha);
      }
      std::fprintf(stderr, "\n");
    }
    if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    int p = Priority(b->gameObject().name);
    if (p < 0 || Visibility(b->gameObject()) < 0.5f) continue;
    auto* rt = b->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    Rect r = rt->screenRect();
    Vec2 c = (r.min + r.max) * 0.5f;
    // Only what a person could press: on screen and not covered by something else.
    if (c.x < 0 || c.y < 0 || c.x > world_.screenSize.x || c.y > world_.screenSize.y) continue;
    GameObject* hit = ui->Raycast(c);
    if (!hit || !hit->transform().IsChildOf(b->transform())) continue;
    if (p == kNextPriority || p == kRestartPriority) {
      panelShown = true;
      if (panelSeenAt_ < 0) panelSeenAt_ = world_.time.unscaledTime;
      if (world_.time.unscaledTime - panelSeenAt_ < kReadPanel) continue;
    }
    if (p < bestPriority) {
      bestPriority = p;
      best = b;
      bestAt = c;
    }
  }
  if (!panelShown) panelSeenAt_ = -1;
  if (!best) return false;
  if (debug)
    std::fprintf(stderr, "autopilot: frame %lld presses '%s'\n", world_.time.frameCount,
                 best->gameObject().name.c_str());
  Release();
  Tap(bestAt);
  lastPress_ = world_.time.unscaledTime;
  return true;
}

void Autopilot::Fight() {
  game::AimHint hint = game::AutopilotAim(world_);
  if (!hint.engaged) {
    Release();
    return;
  }
  if (hint.pressSuper && world_.time.unscaledTime - lastPress_ > 0.6) {
    Release();
    Tap(hint.superButton);
    lastPress_ = world_.time.unscaledTime;
    return;
  }
  if (!hint.hasTarget) {
    Release();
    return;
  }
  Vec2 off = hint.target - hint.centre;
  // A finger drags the world along with it: move towards the target, a fraction each frame.
  float len = glm::length(off);
  if (len < 6 && dragging_) return;
  Vec2 step = len > 0 ? off * std::min(1.0f, 40.0f / std::max(len, 1.0f)) * 0.35f : Vec2(0);
  DragTowards(step * hint.dragSign);
}

void Autopilot::BeforeFrame() {
  InputState* in = Input(world_);
  if (in && tapUpIn_ >= 0 && tapUpIn_-- == 0) in->FingerUp(tapFinger_, tapAt_);
  if (tapUpIn_ >= 0) return;
  if (PressAButton()) return;
  if (mode_ == Mode::Win) Fight();
}

void Autopilot::AfterFrame() {
  game::LevelStatus s = game::CurrentLevel(world_);
  if (!s.present) return;
  if (s.id != levelCurrent_) {
    levelCurrent_ = s.id;
    levelStart_ = world_.time.time;
    if (levels_ && played_ >= *levels_) movedOn_ = true;
  }
  // A level that ended but never leads on (no button to press) still ends the run.
  if (levels_ && played_ >= *levels_ && world_.time.unscaledTime - endedAt_ > 20) movedOn_ = true;
  if ((s.won || s.failed) && levelSeen_ != s.id) {
    levelSeen_ = s.id;
    ++played_;
    (s.won ? won_ : failed_)++;
    endedAt_ = world_.time.unscaledTime;
    if (std::getenv("FISTWAY_AUTOPILOT_DEBUG"))
      std::fprintf(stderr, "autopilot: frame %lld sees level %d %s\n", world_.time.frameCount,
                   s.level, s.won ? "won" : "failed");
    // The scene's hash as the level ends: two builds that play the same run agree on it.
    std::printf("level %d (index %d): %s after %.1f s hash=%s\n", s.level, s.index,
                s.won ? "won" : "failed", world_.time.time - levelStart_,
                SceneHashOf(world_).c_str());
    std::fflush(stdout);
  }
}

void Autopilot::PrintSummary() const {
  std::printf("autoplay: played %d, won %d, failed %d\n", played_, won_, failed_);
  std::fflush(stdout);
}

}  // namespace fw::app
