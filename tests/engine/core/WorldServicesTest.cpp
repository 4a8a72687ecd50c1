// What a world owns beside its objects: its services and the components that hold a role in it.
// Two worlds alive at once share none of it, and either may go first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Lighting.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

/// A world as a run builds one: physics with a wall ahead, input, stored settings and a sky.
struct Stage {
  PhysicsScene scene;
  std::shared_ptr<SkyMaterial> sky = std::make_shared<SkyMaterial>();
  explicit Stage(int stored) {
    scene.world.AddSystem<InputSystem>(scene.world);
    scene.Box("Wall", {0, 0, 5}, {4, 4, 1});
    Prefs::Of(scene.world).SetInt("stored", stored);
    RenderSettings::Of(scene.world).SetSkybox(sky);
    scene.Step();
  }
  World& world() { return scene.world; }
  /// Runs a frame and checks the world still answers as its own.
  void Check(int stored) {
    scene.Step();
    EXPECT_TRUE(Physics::Raycast(world(), {0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(Prefs::Of(world()).GetInt("stored"), stored);
    EXPECT_EQ(RenderSettings::Of(world()).skybox, sky);
    EXPECT_EQ(&GameInput(world()), &InputSystem::Of(world())->state());
  }
};

TEST(WorldServices, TwoWorldsAliveAtOnceShareNothingAndEitherMayGoFirst) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first world goes first" : "the second world goes first");
    auto a = std::make_unique<Stage>(1);
    auto b = std::make_unique<Stage>(2);
    EXPECT_NE(&Prefs::Of(a->world()), &Prefs::Of(b->world()));
    EXPECT_NE(RenderSettings::Of(a->world()).skybox, RenderSettings::Of(b->world()).skybox);
    a->Check(1);
    b->Check(2);
    std::unique_ptr<Stage>& gone = firstGoesFirst ? a : b;
    std::unique_ptr<Stage>& stays = firstGoesFirst ? b : a;
    gone.reset();
    stays->Check(firstGoesFirst ? 2 : 1);
    stays.reset();
  }
}

/// A service that notes when it goes, and a component that uses it as it is destroyed.
struct Ledger {
  Strings* journal = nullptr;
  ~Ledger() {
    if (journal) journal->push_back("ledger gone");
  }
};
struct Farewell final : Component {
  Strings* journal = nullptr;
  void OnDestroyed() override {
    Ledger* ledger = world().FindService<Ledger>();
    journal->push_back(ledger ? "farewell written" : "farewell lost");
  }
};

TEST(WorldServices, ServicesOutliveTheComponentsThatUseThemAsTheWorldGoes) {
  Strings journal;
  {
    World world;
    world.Service<Ledger>().journal = &journal;
    world.CreateObject("Leaving").AddComponent<Farewell>().journal = &journal;
  }
  EXPECT_EQ(journal, (Strings{"farewell written", "ledger gone"}));
}

TEST(WorldServices, AServiceHandedToTheWorldReplacesTheOneBeforeAndALentOneCanBeWithdrawn) {
  struct Counter {
    int n = 0;
  };
  World world;
  EXPECT_EQ(world.FindService<Counter>(), nullptr);
  world.Service<Counter>().n = 3;
  EXPECT_EQ(world.Service<Counter>().n, 3);
  world.SetService(std::make_unique<Counter>());
  EXPECT_EQ(world.Service<Counter>().n, 0);

  Counter mine{7};
  world.LendService(&mine);
  EXPECT_EQ(world.FindService<Counter>(), &mine);
  world.LendService<Counter>(nullptr);
  EXPECT_EQ(world.FindService<Counter>(), nullptr);
}

/// Claims its world's place as it is created, as the game's managers do.
struct Manager final : Component {
  void OnCreate() override { world().SetInstance(*this); }
};

TEST(WorldServices, TheComponentInAPlaceIsTheLastCreatedInThatWorldAndNeverATemplate) {
  World world;
  World other;
  auto& first = world.CreateObject("First").AddComponent<Manager>();
  EXPECT_EQ(world.Instance<Manager>(), &first);
  auto& second = world.CreateObject("Second").AddComponent<Manager>();
  world.CreateTemplateObject("Template").AddComponent<Manager>();
  auto& elsewhere = other.CreateObject("Elsewhere").AddComponent<Manager>();
  EXPECT_EQ(world.Instance<Manager>(), &second);
  EXPECT_EQ(other.Instance<Manager>(), &elsewhere);
  world.DestroyImmediate(second.gameObject());
  EXPECT_EQ(world.Instance<Manager>(), nullptr) << "reads empty, never dangling";
}

}  // namespace
}  // namespace fw::test
