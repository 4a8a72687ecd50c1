// The destruction kit's manager: one scene object with a fixed name that gathers the fragments
// and effects the kit leaves behind, under two pool objects that live as long as it does.
// Rebuilding a level clears everything under it except the two pools.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

class DestructionManager final : public Component {
 public:
  static constexpr const char* TypeName = "DestructionManager";
  /// The manager object's name, by which the game finds it.
  static constexpr const char* kObjectName = "DestructionKitManager";
  static constexpr const char* kFragmentsPool = "Pool_Fragments";
  static constexpr const char* kParticlesPool = "Pool_Particles";

  static void Describe(TypeBuilder<DestructionManager>&) {}

  /// Takes the fixed name and makes sure both pools exist.
  void OnCreate() override {
    gameObject().name = kObjectName;
    Pool(kFragmentsPool);
    Pool(kParticlesPool);
  }

  /// The active manager object of the current world, or null.
  static GameObject* Find(const World& world) { return world.Find(kObjectName); }

  /// Where fragments and effects are kept (created on first use).
  Transform& Fragments() { return Pool(kFragmentsPool); }
  Transform& Particles() { return Pool(kParticlesPool); }

 private:
  Transform& Pool(std::string_view name) {
    Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i)
      if (self.GetChild(i).gameObject().name == name) return self.GetChild(i);
    return world().CreateObject(std::string(name), &self).transform();
  }
};

}  // namespace fw
