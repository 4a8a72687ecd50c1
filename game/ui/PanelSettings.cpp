// The settings panel's buttons.
#include "game/ui/PanelSettings.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/ui/GameSettings.h"
#include "game/ui/PlayerSettings.h"
#include "game/ui/ScreenArea.h"

namespace fw::game {

namespace {
constexpr Color kOn{0.14f, 0.48f, 0.27f, 1};  // white text reads on both at 4.5:1 or more
constexpr Color kOff{0.42f, 0.42f, 0.48f, 1};
}  // namespace

void PanelSettings::Describe(TypeBuilder<PanelSettings>& t) {
  t.Field(
       "soundSwitch", &PanelSettings::soundSwitch,
       "---- Set in scene data: the switches' faces and labels, the look's value, the confirm step")
      .Field("soundLabel", &PanelSettings::soundLabel, "The sound switch's caption")
      .Field("musicSwitch", &PanelSettings::musicSwitch, "The music switch")
      .Field("musicLabel", &PanelSettings::musicLabel, "The music switch's caption")
      .Field("vibrationSwitch", &PanelSettings::vibrationSwitch, "The vibration switch")
      .Field("vibrationLabel", &PanelSettings::vibrationLabel, "The vibration switch's caption")
      .Field("motionSwitch", &PanelSettings::motionSwitch, "The reduce-motion switch")
      .Field("motionLabel", &PanelSettings::motionLabel, "The reduce-motion switch's caption")
      .Field("lookLabel", &PanelSettings::lookLabel, "The look speed's caption")
      .Field("confirmReset", &PanelSettings::confirmReset,
             "Shown by AskReset: the question and its two answers")
      .Field("resetButton", &PanelSettings::resetButton, "Hidden while confirmReset is shown")
      .Field("replayButton", &PanelSettings::replayButton,
             "Shown only where the front end can save the run's replay")
      .Field("hiddenWhileOpen", &PanelSettings::hiddenWhileOpen,
             "Controls of the screen underneath that the card would cover (the pause button): "
             "hidden while the panel is open, shown again as they were when it closes")
      .Field("card", &PanelSettings::card,
             "The card of switches: kept whole on screen, below an ad strip at the top (or above "
             "one at the bottom) and at least cardMargin canvas units from the edges,...")
      .Field("cardMargin", &PanelSettings::cardMargin,
             "Least distance from the card to the screen's edges, canvas units")
      .Op("Open", &PanelSettings::Open, "Shows the panel and pauses the game")
      .Op("Close", &PanelSettings::Close,
          "Hides the panel (and the confirm step) and lets the game go on")
      .Op("ToggleSound", &PanelSettings::ToggleSound, "Turns the sound on or off")
      .Op("ToggleMusic", &PanelSettings::ToggleMusic, "Turns the music on or off")
      .Op("ToggleVibration", &PanelSettings::ToggleVibration, "Turns vibration on or off")
      .Op("ToggleReduceMotion", &PanelSettings::ToggleReduceMotion,
          "Turns reduced motion on or off")
      .Op("LookDown", &PanelSettings::LookDown, "Slows the look one step")
      .Op("LookUp", &PanelSettings::LookUp, "Speeds the look one step")
      .Op("AskReset", &PanelSettings::AskReset, "The first press of reset only asks")
      .Op("ConfirmReset", &PanelSettings::ConfirmReset,
          "The second: progress is forgotten, the first level is built and the panel closes")
      .Op("CancelReset", &PanelSettings::CancelReset, "Leaves the progress as it is")
      .Op("SaveReplay", &PanelSettings::SaveReplay, "Saves the run's replay (where offered)");
}

bool PanelSettings::isOpen() const {
  return gameObject().activeSelf();
}

void PanelSettings::Open() {
  CancelReset();
  if (!GameSettings::Of(world()).canVibrate) DropVibrationRow();
  if (GameObject* b = replayButton.get()) b->SetActive(bool(GameSettings::Of(world()).replaySaver));
  Refresh();
  if (!isOpen()) {
    hidden_.clear();
    for (const Ref<GameObject>& r : hiddenWhileOpen)
      if (GameObject* o = r.get(); o && o->activeSelf()) {
        o->SetActive(false);
        hidden_.push_back(r);
      }
  }
  gameObject().SetActive(true);
  FitCard();
  // Panels that open move above their siblings; this one goes above them all.
  transform().SetAsLastSibling();
  // While the world is paused only input and drawing run: the panel's buttons still answer.
  GameSettings::Of(world()).SetPausedByPlayer(true);
}

void PanelSettings::Close() {
  CancelReset();
  for (const Ref<GameObject>& r : hidden_)
    if (GameObject* o = r.get()) o->SetActive(true);
  hidden_.clear();
  gameObject().SetActive(false);
  GameSettings::Of(world()).SetPausedByPlayer(false);
}

// Edits a copy, because current() is read-only and GameSettings::Change must see the new values to
// store and apply them. The edit is a plain function pointer, so the lambdas passed in cannot
// capture anything.
void PanelSettings::Change(void (*edit)(PlayerSettings&)) {
  GameSettings& settings = GameSettings::Of(world());
  PlayerSettings next = settings.current();
  edit(next);
  settings.Change(next);
  Refresh();
}

void PanelSettings::ToggleSound() {
  Change([](PlayerSettings& s) { s.sound = !s.sound; });
}
void PanelSettings::ToggleMusic() {
  Change([](PlayerSettings& s) { s.music = !s.music; });
}
void PanelSettings::ToggleVibration() {
  Change([](PlayerSettings& s) { s.vibration = !s.vibration; });
}
void PanelSettings::ToggleReduceMotion() {
  Change([](PlayerSettings& s) { s.reduceMotion = !s.reduceMotion; });
}
void PanelSettings::LookDown() {
  Change([](PlayerSettings& s) { s.StepLook(-1); });
}
void PanelSettings::LookUp() {
  Change([](PlayerSettings& s) { s.StepLook(1); });
}

void PanelSettings::AskReset() {
  if (GameObject* c = confirmReset.get()) c->SetActive(true);
  if (GameObject* b = resetButton.get()) b->SetActive(false);
}

void PanelSettings::ConfirmReset() {
  // Only a press on the confirm step's own button resets: it is not on screen otherwise.
  GameObject* c = confirmReset.get();
  if (!c || !c->activeSelf()) return;
  // Closed first: the controls it hid come back before the first level is built again, which
  // sets them as that level starts.
  Close();
  GameSettings::Of(world()).ResetProgress();
}

void PanelSettings::DropVibrationRow() {
  if (vibrationRowDropped_) return;
  Image* face = vibrationSwitch.get();
  RectTransform* c = card.get();
  Transform* rowTransform = face ? face->transform().parent() : nullptr;
  if (!c || !rowTransform || &rowTransform->gameObject() == &c->gameObject()) return;
  GameObject& row = rowTransform->gameObject();
  auto* rowRect = row.GetComponent<RectTransform>();
  if (!rowRect) return;
  vibrationRowDropped_ = true;
  row.SetActive(false);
  // The card loses the row's height; what sat above it moves down and what sat below moves
  // up by half of that, so the rest keeps its spacing around the card's middle.
  float y = rowRect->anchoredPosition.y, half = rowRect->sizeDelta.y / 2 + 4;
  Transform& cardTransform = c->transform();
  for (int i = 0; i < cardTransform.childCount(); ++i) {
    GameObject& child = cardTransform.GetChild(i).gameObject();
    auto* r = child.GetComponent<RectTransform>();
    if (!r || &child == &row) continue;
    r->anchoredPosition.y += r->anchoredPosition.y > y ? -half : half;
  }
  c->sizeDelta.y -= 2 * half;
}

// Also the common clean-up for Open and Close, so it must be harmless when no reset was asked for.
void PanelSettings::CancelReset() {
  if (GameObject* c = confirmReset.get()) c->SetActive(false);
  if (GameObject* b = resetButton.get()) b->SetActive(true);
}

void PanelSettings::FitCard() {
  RectTransform* c = card.get();
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!c || !self) return;
  // Where the card may go, in pixels: the panel's own rectangle (the screen) within the free
  // area (the safe area less an ad strip).
  Rect room = self->screenRect();
  Rect area = screen::Free(world());
  room.min = glm::max(room.min, area.min);
  room.max = glm::max(room.min, glm::min(room.max, area.max));
  // Pixels per canvas unit at the panel, without the card's own scale.
  Vec2 unit = ui::Place(gameObject()).scale;
  if (unit.x <= 0 || unit.y <= 0) return;
  Vec2 full = c->size() * unit;
  if (full.x <= 0 || full.y <= 0) return;
  Vec2 free = room.size() - 2.0f * cardMargin * unit;
  float k = std::clamp(std::min(free.x / full.x, free.y / full.y), 0.1f, 1.0f);
  c->transform().SetLocalScale(Vec3(k, k, 1));
  // The card's anchors and pivot sit at the panel's middle: move it to the middle of the room.
  Vec2 shift = (room.center() - self->screenRect().center()) / unit;
  c->anchoredPosition = shift;
}

void PanelSettings::SaveReplay() {
  if (const auto& save = GameSettings::Of(world()).replaySaver) save();
}

void PanelSettings::Back() {
  if (GameObject* c = confirmReset.get(); c && c->activeSelf())
    CancelReset();
  else
    Close();
}

void PanelSettings::ShowSwitch(const Ref<Image>& face, const Ref<Text>& label, bool on) {
  if (Image* f = face.get()) f->SetColor(on ? kOn : kOff);
  if (Text* l = label.get()) l->SetText(on ? "ON" : "OFF");
}

void PanelSettings::Refresh() {
  const PlayerSettings& s = GameSettings::Of(world()).current();
  ShowSwitch(soundSwitch, soundLabel, s.sound);
  ShowSwitch(musicSwitch, musicLabel, s.music);
  ShowSwitch(vibrationSwitch, vibrationLabel, s.vibration);
  // ON here means that motion is reduced, not that motion is on.
  ShowSwitch(motionSwitch, motionLabel, s.reduceMotion);
  if (Text* l = lookLabel.get()) {
    char text[16];
    // Integer arithmetic turns percent into one decimal: 130 gives 130 / 100 = 1 and 130 % 100 /
    // 10 = 3, shown as 1.3x. The last digit is dropped, so 125 shows as 1.2x.
    std::snprintf(text, sizeof text, "%d.%dx", s.lookSensitivity / 100,
                  s.lookSensitivity % 100 / 10);
    l->SetText(text);
  }
}

}  // namespace fw::game
