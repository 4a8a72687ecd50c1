// The parts of the player's rig that other components reach: the super punch's charge effect
// and the kicking leg. Named by reference in the player's data and resolved when the player is
// built, so reordering or adding children under the camera never hands a door the wrong object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class PlayerRig final : public Component {
 public:
  static constexpr const char* TypeName = "PlayerRig";

  /// Shown from the super punch's press until its blow lands (hidden otherwise).
  Ref<GameObject> superPunchEffect;
  /// Hidden except during a door kick; its Animator takes "IndexAnim" (1 = kick, 0 = back) and
  /// an AudioSource on it or below sounds the kick.
  Ref<GameObject> kickLeg;

  static void Describe(TypeBuilder<PlayerRig>& t);
  /// Data checks: both parts named, the leg able to kick and be heard.
  std::vector<std::string> Problems() const;

  /// The rig on `player` (the object tagged "Player"), or null.
  static PlayerRig* Of(GameObject* player);
  /// The super punch effect / kicking leg of `player`, or null when it has none.
  static GameObject* SuperPunchEffect(GameObject* player);
  static GameObject* KickLeg(GameObject* player);
};

/// Adds the rule that every object tagged "Player" in loaded data carries a PlayerRig.
void AddPlayerRigCheck();

}  // namespace fw::game
