// The player's rig parts, their data checks and the rule that a player carries them.
#include "game/player/PlayerRig.h"

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/data/Assets.h"
#include "game/Tags.h"

namespace fw::game {

// Ties a player to its super punch effect and kicking leg, and reports data that lacks them.
// Describe exposes both references to the data, and Problems checks them on one rig. The static
// lookups go through Of, so a missing player or rig comes back as null. CheckPlayers covers what
// Problems cannot: a player with no rig to ask.
void PlayerRig::Describe(TypeBuilder<PlayerRig>& t) {
  t.Field("superPunchEffect", &PlayerRig::superPunchEffect,
          "The super punch's charge, shown from the press until the blow lands")
      .Field("kickLeg", &PlayerRig::kickLeg,
             "The kicking leg, shown during a door kick: an Animator taking IndexAnim (1 kick, "
             "0 back) and an AudioSource on it or below for the kick's sound");
}

namespace {
constexpr std::string_view kNoEffect =
    "superPunchEffect: no super punch effect: the charge would not show between the press and "
    "the blow (name the effect object with {\"ref\": ...})";
constexpr std::string_view kNoLeg =
    "kickLeg: no kicking leg: doors would be kicked unseen and unheard (name the leg object "
    "with {\"ref\": ...})";
}  // namespace

// Gathers faults instead of stopping at the first: a missing effect plus a leg with neither
// Animator nor AudioSource gives three entries. A missing leg gives one, as its components cannot
// be looked up.
std::vector<std::string> PlayerRig::Problems() const {
  std::vector<std::string> out;
  if (!superPunchEffect) out.emplace_back(kNoEffect);
  if (!kickLeg) {
    out.emplace_back(kNoLeg);
  } else {
    if (!kickLeg->GetComponent<Animator>())
      out.push_back("kickLeg: the object '" + kickLeg->name +
                    "' has no Animator component to play the kick");
    if (!kickLeg->GetComponentInChildren<AudioSource>(true))
      out.push_back("kickLeg: the object '" + kickLeg->name +
                    "' has no AudioSource on it or below to sound the kick");
  }
  return out;
}

// Searches by GetComponentInParent, while CheckPlayers wants the rig on the tagged object itself.
PlayerRig* PlayerRig::Of(GameObject* player) {
  return player ? player->GetComponentInParent<PlayerRig>() : nullptr;
}

GameObject* PlayerRig::SuperPunchEffect(GameObject* player) {
  PlayerRig* rig = Of(player);
  return rig ? rig->superPunchEffect.get() : nullptr;
}

GameObject* PlayerRig::KickLeg(GameObject* player) {
  PlayerRig* rig = Of(player);
  return rig ? rig->kickLeg.get() : nullptr;
}

namespace {
void CheckPlayers(GameObject& root, TemplateReport& report) {
  auto check = [&report](GameObject& o) {
    if (o.CompareTag(tag::Player) && !o.GetComponent<PlayerRig>())
      report.Error(o,
                   "the player has no PlayerRig: its super punch effect and kicking leg "
                   "could not be found");
  };
  // Walking the transforms reaches the tagged object at whatever depth it sits in the template.
  for (Transform* t : root.GetComponentsInChildren<Transform>(true)) check(t->gameObject());
}
}  // namespace

void AddPlayerRigCheck() {
  static bool added = false;
  // The flag lasts for the whole process, so repeated calls register the check once and a player
  // is not reported twice.
  if (added) return;
  added = true;
  Assets::AddTemplateCheck(CheckPlayers);
}

}  // namespace fw::game
