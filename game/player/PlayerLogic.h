// The player's body (on the player's object): the punch sounds, and a body that physics never
// moves and that anything touching it passes through from then on.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/physics/Rigidbody.h"

namespace fw::game {

class PlayerLogic final : public Component {
 public:
  static constexpr const char* TypeName = "PlayerLogic";

  /// A punch that hit.
  Ref<AudioSource> audioAttack;
  /// A cup punched back.
  Ref<AudioSource> audioAttackCup;
  /// Once, when the player starts.
  Ref<AudioSource> audioStart;

 private:
  Ref<Rigidbody> rb;

 public:
  static void Describe(TypeBuilder<PlayerLogic>& t);

  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnTriggerEnter(Collider& other) override;
  void OnFrame() override;

 private:
  void PassThrough(GameObject& other);
};

}  // namespace fw::game
