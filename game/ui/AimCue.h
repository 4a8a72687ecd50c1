// The aim cue: a small mark at the centre of the view, where every punch goes. A faint dot while
// nothing live is in reach under it, a warm ring while a live enemy (or chicken) is, a small pale
// ring while the fists are busy with nothing under it (the blow landed, a cup goes back);
// nothing at all while a panel shows or the run is not on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/player/GamePlay.h"

namespace fw {
class Image;
}

namespace fw::game {

class AimCue final : public Component {
 public:
  static constexpr const char* TypeName = "AimCue";

  enum class Look { Hidden = 0, Idle = 1, Target = 2, Busy = 3 };

  /// The mark drawn (its own image and rectangle, kept at the centre of the view).
  Ref<Image> mark;
  /// Sizes of the mark, in canvas units: the dot, the target ring and the busy ring.
  float idleSize = 14;
  float targetSize = 40;
  float busySize = 26;

  static void Describe(TypeBuilder<AimCue>& t);
  void OnLateFrame() override;

  /// The look for what the fists would do (`aim`) with or without a panel over the play.
  static Look LookFor(GamePlay::Aim aim, bool panelShown);
  /// A panel other than the in-play one is open, or opening (the start menu, the settings,
  /// the won and failed panels).
  static bool PanelShown(const World& world);

  Look look() const { return look_; }

 private:
  void Show(Look look);
  Look look_ = Look::Hidden;
};

}  // namespace fw::game
