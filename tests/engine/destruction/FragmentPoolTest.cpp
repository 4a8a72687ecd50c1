// The destruction kit's pool: a bounded number of pieces, made once, lent and taken back.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace fw::test {
namespace {

// Members are built in the order they are declared, so world must stay first: the three references
// below are initialised from it. Break lends pieces in a row, 0.2 apart at height 2, each with a
// lifetime of 3 seconds.
struct Kit {
  World world;
  PhysicsSystem& physics = world.AddSystem<PhysicsSystem>(world);
  DestructionManager& kit = world.CreateObject("Kit").AddComponent<DestructionManager>();
  FragmentPool& pool = kit.pieces();

  void Break(int pieces) {
    for (int i = 0; i < pieces; ++i)
      pool.Take({}, {float(i) * 0.2f, 2, 0}, Quat(1, 0, 0, 0), {0, 1, 0}, 3);
  }
};

TEST(FragmentPool, AHundredBreaksInARowNeverHoldMoreThanTheBoundOrMakeObjects) {
  Kit k;
  // Counted after the kit is built, so objects made in advance are included and any later growth
  // would come from lending.
  size_t objects = k.world.objectCount();
  int most = 0;
  for (int i = 0; i < 100; ++i) {
    // The loop asks for 1200 pieces in about 1.67 seconds, less than their 3 second lifetime. None
    // expires, so only taking back old ones can hold the bound.
    k.Break(12);  // one window's shards
    k.world.Frame(1.0f / 60);
    most = std::max(most, k.pool.alive());
    EXPECT_EQ(k.world.objectCount(), objects) << "break " << i;
  }
  EXPECT_EQ(most, k.pool.capacity());
  EXPECT_EQ(k.pool.capacity(), FragmentPool::kDefaultCapacity);
  EXPECT_GT(k.pool.recycled(), 0) << "the oldest pieces were taken back";
  EXPECT_EQ(k.kit.Fragments().childCount(), k.pool.capacity());
}

TEST(FragmentPool, PiecesGoBackWhenTheirTimeIsUpOrAtANewLevel) {
  Kit k;
  k.pool.Take({}, {0, 2, 0}, Quat(1, 0, 0, 0), {0, 0, 0}, 0.5f);
  k.pool.Take({}, {1, 2, 0}, Quat(1, 0, 0, 0), {0, 0, 0}, 2);
  EXPECT_EQ(k.pool.alive(), 2);
  // 45 frames are 0.75 seconds, past the first piece's 0.5 but short of the second's 2.
  for (int i = 0; i < 45; ++i) k.world.Frame(1.0f / 60);
  EXPECT_EQ(k.pool.alive(), 1);
  k.kit.ReleaseAll();
  EXPECT_EQ(k.pool.alive(), 0);
  // A borrowed piece is a live body again.
  Rigidbody* body = k.pool.Take({}, {0, 2, 0}, Quat(1, 0, 0, 0), {0, 0, 0}, 5);
  ASSERT_TRUE(body);
  for (int i = 0; i < 30; ++i) k.world.Frame(1.0f / 60);
  EXPECT_LT(body->position().y, 1.9f) << "it falls";
}

TEST(DestructionManager, LoosePropsBeyondTheBoundComeToRestOldestFirst) {
  Kit k;
  std::vector<Rigidbody*> props;
  // With three props over the bound, exactly the first three loosened must turn kinematic.
  for (int i = 0; i < DestructionManager::kMaxLoose + 3; ++i) {
    GameObject& o = k.world.CreateObject("prop");
    props.push_back(&o.AddComponent<Rigidbody>());
    k.kit.Loose(*props.back());
  }
  EXPECT_EQ(k.kit.looseCount(), DestructionManager::kMaxLoose);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(props[size_t(i)]->isKinematic()) << i;
  EXPECT_FALSE(props.back()->isKinematic());
}

}  // namespace
}  // namespace fw::test
