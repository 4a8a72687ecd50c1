// The player's rig as shipped: its parts are named in the template and checked when it loads,
// and in the app scene the super punch's charge shows from the press until the blow, and a
// kicked door brings the shipped leg into view with its sound.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/RunTotals.h"
#include "game/player/PlayerRig.h"
#include "game/player/SuperPunch.h"
#include "game/player/SuperPunchCharge.h"
#include "tests/game/levels/AppRun.h"

namespace fw::game::test {
namespace {

using nlohmann::json;

// Parses the file from disk anew on each call, so a caller may edit its copy freely. A file that
// can't be read gives empty text, on which the parse throws and the test fails.
json ShippedPlayer() {
  std::ifstream in(AssetRoot() + "/templates/player/Player.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Returns a reference into the caller's document, so edits through it change that player. The path
// goes by position: the camera has to stay the first child of the root object.
json& CameraChildren(json& player) {
  return player["object"]["children"][0]["children"];
}

// Throws when the type is absent, so an edit that no longer fits the template fails the test
// instead of silently changing nothing.
json& Component(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}

// A child without a name reads as an empty string here and is passed over.
json& Child(json& children, const std::string& name) {
  for (json& c : children)
    if (c.value("name", "") == name) return c;
  throw std::runtime_error("no child " + name);
}

// Leaves right after the erase, because the later children have then moved down one index. An
// unknown name changes nothing.
void EraseChild(json& children, const std::string& name) {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].value("name", "") == name) return children.erase(i);
}

TEST(PlayerRig, ThePartsAreFoundByTheirNamesInTheTemplateAndAMissingOneIsAnErrorNamingIt) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    /// Empty: loads clean. Otherwise a piece of the one error's pointer and of its message.
    const char* pointer;
    // An empty message alone marks a case that must load; a failing case may still leave its
    // pointer empty.
    const char* message;
  };
  const Case cases[] = {
      {"as shipped", [](json&) {}, "", ""},
      {"parts moved behind the others",
       [](json& p) {
         json& kids = CameraChildren(p);
         // Taken as copies, not references: the erasing below removes the originals and shifts the
         // array. They go back in the opposite order, leg first.
         json effect = Child(kids, "SuperPunchEffect"), leg = Child(kids, "KickLeg");
         EraseChild(kids, "SuperPunchEffect");
         EraseChild(kids, "KickLeg");
         kids.push_back(leg);
         kids.push_back(effect);
       },
       "", ""},
      {"a new child in front of them",
       [](json& p) {
         json& kids = CameraChildren(p);
         // Inserting at index 1 pushes each later sibling one place on, so a lookup by child index
         // would now find the wrong part.
         kids.insert(kids.begin() + 1, json{{"name", "Newcomer"}});
       },
       "", ""},
      {"the leg taken out", [](json& p) { EraseChild(CameraChildren(p), "KickLeg"); },
       "/fields/kickLeg", "KickLeg"},
      {"the rig naming no effect",
       [](json& p) { Component(p["object"], "PlayerRig")["fields"].erase("superPunchEffect"); },
       "/fields/superPunchEffect", "no super punch effect"},
      {"a leg without its animator",
       [](json& p) {
         json& comps = Child(CameraChildren(p), "KickLeg")["components"];
         comps.erase(0);  // the Animator comes first
       },
       "/fields/kickLeg", "'KickLeg' has no Animator"},
      {"no rig on the player",
       [](json& p) {
         json& comps = p["object"]["components"];
         for (size_t i = 0; i < comps.size(); ++i)
           if (comps[i]["type"] == "PlayerRig") return comps.erase(i);
       },
       "", "no PlayerRig"},
  };
  RegisterTypes();
  World world;
  Assets assets(world, AssetRoot());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh parse for each case keeps one case's edit out of the next.
    json player = ShippedPlayer();
    c.edit(player);
    std::vector<DataError> errors;
    // The case's words make the name distinct, as in "templates/player/Player (the leg taken
    // out)", and the error must carry exactly this name.
    std::string file = std::string("templates/player/Player (") + c.what + ")";
    GameObject* loaded = assets.LoadTemplateText(player.dump(), file, errors);
    if (std::string(c.message).empty()) {
      for (auto& e : errors) ADD_FAILURE() << e.ToString();
      ASSERT_NE(loaded, nullptr);
      PlayerRig* rig = loaded->GetComponent<PlayerRig>();
      ASSERT_NE(rig, nullptr);
      ASSERT_TRUE(rig->superPunchEffect && rig->kickLeg);
      EXPECT_EQ(rig->superPunchEffect->name, "SuperPunchEffect");
      EXPECT_EQ(rig->kickLeg->name, "KickLeg");
      continue;
    }
    EXPECT_EQ(loaded, nullptr) << "a player with a missing part does not load";
    // Stops here unless there is exactly one error, since the checks below read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    std::string line = errors[0].ToString();
    EXPECT_EQ(errors[0].file, file) << "the error names the template";
    // With an empty pointer the search matches at position 0, so the case without a rig is judged
    // by its message.
    EXPECT_NE(errors[0].pointer.find(c.pointer), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
  }
}

/// The app as shipped, playing its stored level with no fights; the run started.
struct ShippedRun {
  // Must stay declared before the audio member, whose initialiser uses this run's world.
  AppRun run;
  AudioSystem& audio = run.world->AddSystem<AudioSystem>(*run.world);
  GamePlay* play = nullptr;
  GameObject* player = nullptr;

  explicit ShippedRun(const fs::path& save) : run(save) {
    run.Frames(3);
    run.WithoutFights();
    run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
    play = run.play();
    player = play ? play->player.get() : nullptr;
  }
  // Dereferences without a check, so tests first assert that the player is not null.
  PlayerRig& rig() { return *PlayerRig::Of(player); }
  /// Whether `at` is drawn inside the view of the main camera.
  bool InView(const Vec3& at) {
    Camera* cam = Camera::Main(*run.world);
    // The z test drops points behind the camera, whose x and y could still fall within the screen.
    // Points exactly on an edge count as outside. Only the position is tested, not whether
    // something active is drawn there.
    Vec3 p = cam->WorldToScreenPoint(at);
    IVec2 screen = run.world->screenSize;
    return p.z > 0 && p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y;
  }
};

class ShippedPlayer : public AppSceneTest {};

TEST_F(ShippedPlayer, TheSuperPunchChargeShowsInViewFromThePressUntilTheBlow) {
  ShippedRun r(save);
  ASSERT_NE(r.player, nullptr);
  GameObject* effect = r.rig().superPunchEffect.get();
  ASSERT_NE(effect, nullptr);
  auto* charge = effect->GetComponent<SuperPunchCharge>();
  ASSERT_NE(charge, nullptr);
  ASSERT_TRUE(charge->core);
  EXPECT_FALSE(effect->activeInHierarchy()) << "hidden before the press";

  auto* meter = r.run.world->FindWithTag("SuperPunch")->GetComponent<SuperPunch>();
  // Fills the meter by hand, so the punch needs no knocked-out enemies first.
  meter->currentDeath = meter->needDeath;
  meter->Punch();
  int frames = 0, shown = 0, inView = 0;
  float firstSize = 0, lastSize = 0;
  // The cap of 600 frames ends the loop if the blow never comes; the assertion after it then
  // fails.
  while (r.play->superPunch && frames < 600) {
    r.run.Frames(1);
    // The landing frame stays uncounted, because the effect is expected to be hidden by then and
    // would break the equal counts below.
    if (!r.play->superPunch) break;  // the blow landed in this frame
    ++frames;
    shown += effect->activeInHierarchy();
    inView += r.InView(charge->core->position());
    lastSize = charge->core->localScale().x;
    if (frames == 1) firstSize = lastSize;
  }
  ASSERT_FALSE(r.play->superPunch) << "the blow lands";
  // Also keeps the next two checks from passing on zero frames.
  EXPECT_GT(frames, 60) << "the wind-up lasts a moment of real time";
  EXPECT_EQ(shown, frames) << "the charge shows on every frame of the wind-up";
  EXPECT_EQ(inView, frames) << "and inside the view";
  EXPECT_GT(lastSize, firstSize * 1.5f) << "it grows as it charges";
  EXPECT_FALSE(effect->activeInHierarchy()) << "the blow puts it away";
}

TEST_F(ShippedPlayer, AKickedDoorBringsTheShippedLegIntoViewAndIsHeard) {
  {
    // The second level has a door across its path.
    AppRun first(save);
    // Written through a first run in its own scope, which is gone before the second run opens the
    // same save. Level indices count from 0, so 1 is the second level, as asserted below.
    Prefs::Of(*first.world).SetInt(LevelManagement::PREFS_KEY_ALL_LEVELS, 2);
    Prefs::Of(*first.world).SetInt(LevelManagement::PREFS_KEY_LEVEL_ID, 1);
  }
  ShippedRun r(save);
  ASSERT_NE(r.player, nullptr);
  ASSERT_EQ(r.run.levels().CurrentLevelIndex, 1);
  GameObject* leg = r.rig().kickLeg.get();
  ASSERT_NE(leg, nullptr);
  EXPECT_FALSE(leg->activeInHierarchy());
  RunTotals& totals = RunTotals::Of(*r.run.world);
  // Stops as soon as the kick is counted, so the leg is checked while the kick is still being
  // shown.
  ASSERT_TRUE(r.run.RunUntil([&] { return totals.doorsKicked() > 0; }, 60));
  EXPECT_TRUE(leg->activeInHierarchy());
  EXPECT_EQ(leg->GetComponent<Animator>()->GetInteger("IndexAnim"), 1);
  EXPECT_EQ(r.audio.played().Count("kick"), 1);
  r.run.RunUntil([&] { return !r.play->door; }, 1);
  Transform& shin = leg->GetComponentInChildren<MeshRenderer>()->transform();
  // The foot is taken as the point 0.95 units along the shin's forward axis: a shin at (0, 1, 2)
  // facing +z gives (0, 1, 2.95).
  EXPECT_TRUE(r.InView(shin.position() + shin.forward() * 0.95f)) << "the foot lands in view";
}

}  // namespace
}  // namespace fw::game::test
