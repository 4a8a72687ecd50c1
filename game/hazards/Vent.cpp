// The fan's run, its catch of enemies and the lift of limbs.
#include "game/hazards/Vent.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/HazardKit.h"
#include "game/player/ObjectGroup.h"

namespace fw::game {

namespace {
void StopHorizontal(Rigidbody& body) {
  body.SetVelocity({0, body.velocity().y, 0});
}
}  // namespace

void Vent::Describe(TypeBuilder<Vent>& t) {
  t.Field("work", &Vent::work, "The fan is running")
      .Field("speed", &Vent::speed,
             "Spin of the blades, degrees per second about their own vertical axis")
      .Field("vint", &Vent::vint, "The blades (the part that spins)")
      .Field("effects", &Vent::effects,
             "Airflow effect, shown only while the fan runs (its looping sound plays with it)")
      .Field("timeWork", &Vent::timeWork, "Length of one run, seconds of scaled game time")
      .Op("OffWork", &Vent::OffWork,
          "Ends the current run (a named delayed call of the fan's own)");
}

void Vent::OnFrame() {
  if (!work) return;
  if (effects && !effects->activeSelf()) effects->SetActive(true);
  if (vint) vint->Rotate({0, speed * world().time.deltaTime, 0}, Space::Self);
  // One run lasts timeWork from its first frame: setting `work` again while it runs does not
  // lengthen it, so the end is scheduled once, on that first frame.
  if (!running_) {
    running_ = true;
    Invoke(&Vent::OffWork, timeWork);
    hazards::SetOff(world(), TypeName);
  }
}

void Vent::OffWork() {
  work = false;
  if (effects) effects->SetActive(false);
  CancelInvoke(&Vent::OffWork);
  addDopTime = false;
  running_ = false;
}

void Vent::OnTriggerStay(Collider& other) {
  if (!work) return;
  GameObject& o = other.gameObject();
  // Kinds a fan does not catch (and the chickens) only have their jointed limbs float.
  if (EnemyBody* enemy = EnemyBody::Of(o); enemy && enemy->CaughtByFans()) {
    if (enemy->rb) StopHorizontal(*enemy->rb);
    enemy->vent = true;
    enemy->attack = false;
    if (!addDopTime) {
      addDopTime = true;
      // A fan-reachable enemy stands directly under its group; one without a group has no
      // closing delay to lengthen.
      if (Transform* parent = o.transform().parent())
        if (auto* group = parent->gameObject().GetComponent<ObjectGroup>())
          group->dopTime += kDopTime;
    }
  }
  if (hazards::IsLimb(o))
    if (auto* body = o.GetComponent<Rigidbody>()) {
      StopHorizontal(*body);
      body->AddForce({0, kLiftStay, 0}, ForceMode::Impulse);
    }
}

void Vent::OnTriggerEnter(Collider& other) {
  if (!work || !hazards::IsLimb(other.gameObject())) return;
  if (auto* body = other.gameObject().GetComponent<Rigidbody>())
    body->AddForce({0, kLiftEnter, 0}, ForceMode::Impulse);
}

}  // namespace fw::game
