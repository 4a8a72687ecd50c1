// The destruction kit's manager: one scene object with a fixed name that gathers the fragments
// and effects the kit leaves behind, under two pool objects that live as long as it does.
// Rebuilding a level clears everything under it except the two pools.
//
// The fragments pool holds a fixed set of pieces (FragmentPool): shards and debris are borrowed
// from it, never built in the frame of a break. Props that come loose (wall objects knocked
// down) are counted here too: beyond kMaxLoose the one that fell first is put to rest.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/destruction/FragmentPool.h"

namespace fw {

class World;

class Rigidbody;

class DestructionManager final : public Component {
 public:
  static constexpr const char* TypeName = "DestructionManager";
  /// The manager object's name, by which the game finds it.
  static constexpr const char* kObjectName = "DestructionKitManager";
  static constexpr const char* kFragmentsPool = "Pool_Fragments";
  static constexpr const char* kParticlesPool = "Pool_Particles";
  /// Loose props moving at once at most; the oldest beyond it stops (kinematic, asleep).
  static constexpr int kMaxLoose = 16;

  static void Describe(TypeBuilder<DestructionManager>&);

  DestructionManager();
  ~DestructionManager() override;

  /// Takes the fixed name, makes sure both pools exist and fills the fragments pool.
  void OnCreate() override;
  /// Puts away the pieces whose time is up.
  void OnFrame() override;

  /// The active manager object of `world`, or null.
  static GameObject* Find(const World& world);
  /// The manager component of `world`, or null.
  static DestructionManager* Of(const World& world);

  /// Where fragments and effects are kept (created on first use).
  Transform& Fragments() { return Pool(kFragmentsPool); }
  Transform& Particles() { return Pool(kParticlesPool); }

  /// The shards and debris (made on creation).
  FragmentPool& pieces();
  /// A prop came loose: counted among the loose ones; the oldest beyond kMaxLoose stops.
  void Loose(Rigidbody& body);
  /// Loose props still moving.
  int looseCount() const;
  /// Everything the level borrowed goes back (a new level).
  void ReleaseAll();

 private:
  Transform& Pool(std::string_view name);

  std::unique_ptr<FragmentPool> pieces_;
  std::array<Ref<Rigidbody>, kMaxLoose> loose_{};
  int nextLoose_ = 0;
};

}  // namespace fw
