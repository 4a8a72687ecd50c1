// The aim cue's look, read each frame from the run controller and the open panels.
#include "game/ui/AimCue.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Panel.h"
#include "game/ui/UIManager.h"

namespace fw::game {

void AimCue::Describe(TypeBuilder<AimCue>& t) {
  t.Field("mark", &AimCue::mark,
          "The mark drawn (its own image and rectangle, kept at the centre of the view)")
      .Field("idleSize", &AimCue::idleSize,
             "Size of the dot shown while nothing live is in reach, canvas units")
      .Field("targetSize", &AimCue::targetSize,
             "Size of the ring shown over a live target in reach")
      .Field("busySize", &AimCue::busySize, "Size of the ring shown while the fists are busy");
}

AimCue::Look AimCue::LookFor(GamePlay::Aim aim, bool panelShown) {
  if (panelShown) return Look::Hidden;
  switch (aim) {
    case GamePlay::Aim::Target:
      return Look::Target;
    case GamePlay::Aim::Busy:
      return Look::Busy;
    case GamePlay::Aim::None:
      break;
  }
  return Look::Idle;
}

bool AimCue::PanelShown(const World& world) {
  const UIManager* ui = UIManager::Of(world);
  const Panel* inPlay = ui ? ui->panelProgress.get() : nullptr;
  // Only read here; the world makes the list on first use, hence the cast.
  for (const Ref<Panel>& p : Panel::curShowedPanels(const_cast<World&>(world)))
    if (p && p.get() != inPlay && p->gameObject().activeInHierarchy()) return true;
  // The settings panel opens without the panel list (it is the pause panel during play).
  if (ui && ui->panelSettings && ui->panelSettings->isOpen()) return true;
  return false;
}

void AimCue::OnLateFrame() {
  GamePlay* play = GamePlay::Current(world());
  GamePlay::Aim aim = play ? play->AimNow() : GamePlay::Aim::None;
  // Without a run on (before the start, after the end) there is nothing to aim at.
  bool off = !play || !play->start || play->death || play->IsFinished();
  Show(off ? Look::Hidden : LookFor(aim, PanelShown(world())));
  // On the view's middle, where the centre ray goes: the view may keep to part of the screen.
  Image* img = mark.get();
  auto* rect = img ? img->gameObject().GetComponent<RectTransform>() : nullptr;
  if (Camera* cam = Camera::Main(world()); rect && cam) rect->SetScreenPosition(cam->ViewCentre());
}

void AimCue::Show(Look look) {
  look_ = look;
  Image* img = mark.get();
  if (!img) return;
  auto* rect = img->gameObject().GetComponent<RectTransform>();
  switch (look) {
    case Look::Hidden:
      img->color = {1, 1, 1, 0};
      return;
    case Look::Idle:
      // A light dot in a dark rim shows on the palest wall and the darkest floor alike.
      img->shape = ImageShape::Icon;
      img->icon = "dot";
      img->color = {0.12f, 0.1f, 0.16f, 0.6f};
      if (rect) rect->sizeDelta = {idleSize, idleSize};
      return;
    case Look::Target:
      img->shape = ImageShape::Icon;
      img->icon = "aim";
      img->color = {1.0f, 0.42f, 0.2f, 0.95f};
      if (rect) rect->sizeDelta = {targetSize, targetSize};
      return;
    case Look::Busy:
      img->shape = ImageShape::Icon;
      img->icon = "aim";
      img->color = {1, 1, 1, 0.55f};
      if (rect) rect->sizeDelta = {busySize, busySize};
      return;
  }
}

}  // namespace fw::game
