// Small scenes for the animation tests: a receiver of clip events that notes when each arrived,
// and clips built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::test {

/// Takes the fists' and enemies' event names and notes "Name@frame" for each call.
struct EventReceiver : Component {
  static constexpr const char* TypeName = "EventReceiver";
  std::vector<std::string> calls;
  std::vector<float> numbers;
  bool disableOnAttack = false;
  static void Describe(TypeBuilder<EventReceiver>& t) {
    t.Op("Attack", &EventReceiver::Attack)
        .Op("OffAttackHim", &EventReceiver::OffAttackHim)
        .Op("Hit", &EventReceiver::Hit)
        .Op("Fail", &EventReceiver::Fail)
        .Op("Tick", &EventReceiver::Tick);
  }
  void Note(const std::string& what) {
    calls.push_back(what + "@" + std::to_string(world().time.frameCount));
  }
  void Attack() {
    Note("Attack");
    if (disableOnAttack)
      if (auto* p = gameObject().GetComponent<AnimatedComponent>()) p->SetEnabled(false);
  }
  void OffAttackHim() { Note("OffAttackHim"); }
  void Hit(float amount) {
    numbers.push_back(amount);
    Note("Hit");
  }
  void Fail() { throw std::out_of_range("index 4 of a list of 2"); }
  void Tick() { Note("Tick"); }
  /// Only the names, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.substr(0, c.find('@')));
    return out;
  }
};

/// A one-bone clip moving "Bone" from x = 0 to x = `length`, with events at `times`.
inline std::shared_ptr<AnimationClip> LineClip(float length, bool loop,
                                               std::vector<std::pair<float, std::string>> events) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = loop;
  BoneTrack b;
  b.bone = "Bone";
  b.position = {{0, Vec3{0}}, {length, Vec3{length, 0, 0}}};
  c->bones.push_back(b);
  for (auto& [t, name] : events) c->events.push_back({t, name, 0, ""});
  return c;
}

/// A scene with the animation phase and an object "Rig" with child "Bone" and a receiver.
struct AnimScene {
  AnimScene() {
    AnimationSystem::Install(world);
    world.time.fixedDeltaTime = 1.0f / 60;
    rig = &world.CreateObject("Rig");
    bone = &world.CreateObject("Bone", &rig->transform());
    receiver = &rig->AddComponent<EventReceiver>();
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  World world;
  GameObject* rig;
  GameObject* bone;
  EventReceiver* receiver;
};

}  // namespace fw::test
