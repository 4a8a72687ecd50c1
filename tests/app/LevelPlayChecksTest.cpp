// The play-through checks of --validate, each shown on a shipped level broken in one way: the
// level as shipped passes, the broken copy gets an error that says what to fix.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LevelPlayChecks.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/EngineTypes.h"
#include "game/GameSetup.h"

namespace fw::app {
namespace {

using nlohmann::json;

// Loads level JSON through the asset loader with the play-through checks registered, and compares
// the errors that come back. The table of broken levels edits a shipped level in memory, after
// showing that the untouched one gives no errors, and looks for the expected texts. The view tests
// build a small level from text instead, so that the angles between the stop and the enemies are
// known. The last test loads each level the start scene lists. The fixture registers types and
// checks before the first load, and the files on disk are only read.
std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

// Takes the bare name, such as "Level16". A file that can't be read gives empty text, which the
// parser throws on, so the test fails instead of checking nothing.
json ReadLevel(const std::string& name) {
  std::ifstream in(AssetRoot() + "/levels/" + name + ".json");
  return json::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
}

/// The child of the level's root named `name`.
json& Part(json& level, const std::string& name) {
  // Only the root's direct children are searched. The result refers into `level`, so an edit made
  // through it changes the level that is loaded afterwards.
  for (json& c : level["object"]["children"])
    if (c["name"] == name) return c;
  // Throwing fails the case when a shipped level has lost the part, where a silent return would
  // leave the level unbroken.
  throw std::runtime_error("no part " + name);
}
// Relies on the Path component being the first one on its object; a component put before it in the
// level would be edited instead.
json& Triggers(json& level) {
  return Part(level, "Path")["components"][0]["fields"]["triggers"];
}
// `n` counts from 1 by place in the list, not by the group's name: Group(l, 4) is children[3].
json& Group(json& level, int n) {
  return Part(level, "Enemy Groups")["children"][n - 1];
}
// Gives the first object placed from the template; further copies stay as they are.
json& Placed(json& level, const std::string& templateName) {
  for (json& p : Part(level, "Placed")["children"])
    if (p["instance"] == templateName) return p;
  throw std::runtime_error("nothing placed from " + templateName);
}

// One way to break one level. `what` also becomes the test's name, so it must stay unique once its
// spaces and signs are replaced.
struct Broken {
  const char* what;
  const char* level;
  std::function<void(json&)> breakIt;
  std::vector<const char*> says;  // each must be in one error
};
// GoogleTest finds this by argument type, so it must stay in the namespace of Broken; without it a
// failing parameter would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.what << " (" << b.level << ")";
}

// Serves the table's TEST_P and the plain TEST_F tests below. The plain ones have no parameter and
// must not call GetParam.
class LevelPlayChecksTest : public ::testing::TestWithParam<Broken> {
 protected:
  // Runs once for each suite, and the parameterized tests form a suite apart from the plain ones,
  // so these calls can happen twice in one process.
  static void SetUpTestSuite() {
    RegisterEngineTypes();
    game::RegisterTypes();
    AddPlayChecks();
  }
  // Each call loads into a fresh world, so nothing carries over from the shipped level to its
  // broken copy. The name "Broken.json" stands for the file in the errors, for shipped levels too.
  std::vector<std::string> Errors(const json& level) {
    World world;
    Assets assets(world, AssetRoot());
    std::vector<DataError> errors;
    // The errors are collected in the list, so the log is silenced just for the load, where broken
    // levels are expected.
    Log::SetQuiet(true);
    assets.LoadTemplateText(level.dump(), "Broken.json", errors);
    Log::SetQuiet(false);
    std::vector<std::string> lines;
    for (auto& e : errors) lines.push_back(e.ToString());
    return lines;
  }
};

TEST_P(LevelPlayChecksTest, TheShippedLevelPassesAndTheBrokenOneSaysWhatToFix) {
  const Broken& b = GetParam();
  json level = ReadLevel(b.level);
  // Shows the level is free of errors beforehand, so what is reported below comes from the edit.
  EXPECT_EQ(Errors(level), std::vector<std::string>{}) << b.level << " as shipped";
  b.breakIt(level);
  auto errors = Errors(level);
  ASSERT_FALSE(errors.empty()) << b.what;
  for (const char* text : b.says) {
    bool found = false;
    for (auto& e : errors) found = found || e.find(text) != std::string::npos;
    EXPECT_TRUE(found) << b.what << ": no error says \"" << text << "\"; got:\n"
                       << ::testing::PrintToString(errors);
  }
}

const Broken kBroken[] = {
    {"a group no trigger engages",
     "Level16",
     [](json& l) {
       json& triggers = Triggers(l);
       // Erasing moves the next trigger into slot i, so i steps back to look at that slot again.
       // At i = 0 the unsigned index wraps round and ++i brings it back to 0.
       for (size_t i = 0; i < triggers.size(); ++i)
         if (triggers[i].value("object", json::object()).value("ref", "") == "group2")
           triggers.erase(i--);
     },
     {"Group 2: no path trigger engages this group", "the level is won with them standing"}},
    {"a Finish before the last fight",
     "Level16",
     [](json& l) {
       for (json& t : Triggers(l))
         if (t["operation"] == "Finish") t["point"] = 0;
     },
     {"Finish comes before", "(WaitForKill of 'Group ", "move the Finish past the last fight"}},
    {"an enemy outside the walls",
     "Level16",
     [](json& l) {
       // Moves the group's second child; the expected text repeats the position with one decimal,
       // so the two must be changed together.
       Group(l, 1)["children"][1]["position"] = {-20, 0, 5};
     },
     {"Group 1 > ", "UsuallyEnemy at (-20.0, 0.0, 5.0) stands over no floor"}},
    {"a boss outside the floor",
     "Level23",
     [](json& l) {
       // The boss is found by its template's folder, whichever group holds it, and pushed 60 along
       // x from where it stands.
       for (json& g : Part(l, "Enemy Groups")["children"])
         for (json& e : g["children"])
           if (std::string(e["instance"]).find("bosses/") != std::string::npos)
             e["position"][0] = float(e["position"][0]) + 60;
     },
     {"Boss at (", "stands over no floor"}},
    {"an enemy inside a column",
     "Level14",
     [](json& l) {
       Group(l, 4)["children"][0]["position"] = {-46.0, 2.4, 28.2};
     },
     {"UsuallyEnemy at (-46.0, 2.4, 28.2) stands inside 'column'"}},
    {"an enemy whose target point is behind a wall",
     "Level14",
     [](json& l) {
       // Moves the target point, not the enemy: the enemy still stands on good ground, and only
       // the way between them is blocked.
       for (json& p : Part(l, "Enemy Groups")["children"].back()["children"])
         if (p["id"] == "tp6") p["position"] = {-44.0, 2.4, 34.0};
     },
     {"cannot walk to its target point 'TargetPoint 6'", "stands in the way"}},
    {"a fan outside the floor",
     "Level22",
     [](json& l) {
       Placed(l, "templates/hazards/Fan")["position"] = {-30.03, 0.0, 60};
     },
     {"Fan at (-30.0, 0.0, 60.0) stands over no floor"}},
    {"a fan no button lists",
     "Level22",
     [](json& l) {
       // One edit, two errors: the button reports its empty list, and the fan reports that nothing
       // lists it.
       Placed(l, "templates/hazards/FanButton")["set"]["ButtonVent"]["vent"] = json::array();
     },
     {"this fan button lists no fan", "no fan button (ButtonVent) lists this fan: it never runs"}},
    {"a fan button no body can reach",
     "Level22",
     [](json& l) {
       Placed(l, "templates/hazards/FanButton")["position"] = {-31.41, 0.95, 60};
     },
     {"no knocked-out body flies that far"}},
    {"a WaitForKill aimed at what is not a group",
     "Level16",
     [](json& l) {
       // The operation is left alone, so the expected text relies on Level16's first trigger being
       // a WaitForKill. The next case sets its operation itself.
       Triggers(l)[0]["object"] = {{"ref", "pathTarget"}};
     },
     {"triggers/0/object: WaitForKill takes an enemy group"}},
    {"a ForKill aimed at what is not a group",
     "Level16",
     [](json& l) {
       Triggers(l)[0]["operation"] = "ForKill";
       Triggers(l)[0]["object"] = {{"ref", "pathTarget"}};
     },
     {"triggers/0/object: ForKill takes an enemy group"}},
};

INSTANTIATE_TEST_SUITE_P(Broken, LevelPlayChecksTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores here, so "an
                           // enemy inside a column" becomes "an_enemy_inside_a_column". The cast
                           // is needed because isalnum is undefined for negative chars.
                           std::string name;
                           for (char c : std::string(info.param.what))
                             name += std::isalnum((unsigned char)c) ? c : '_';
                           return name;
                         });

// ---- The view at a held fight

// A level of two legs: the run starts along +z, turns right at (0, 0, 8) and stops at
// (6, 0, 8) for a group that stands ahead of it along +x (`ahead`), unless a case moves them.
// No floors: only the rules about the path and its groups apply.
std::string TurnLevel(const std::string& looks, const std::string& enemies) {
  // `looks` is put at the head of the trigger list, so each look ends with its own comma and an
  // empty string still leaves valid JSON. `enemies` fills a whole list and must not end with one.
  // With no looks, the WaitForKill is triggers/0, the place the report is expected to name.
  return R"({"object": {"name": "Turn", "children": [
    {"name": "GamePlay", "id": "gameplay", "components": [{"type": "GamePlay",
      "fields": {"settingsProject": {"asset": "settings/SettingsProject"},
                 "pathFollower": {"ref": "path"}, "target": {"ref": "pathTarget"}}}]},
    {"name": "Path", "id": "path", "components": [
      {"type": "Path", "fields": {"points": [[0, 0, 1], [0, 0, 8], [3, 0, 8], [6, 0, 8], [12, 0, 8]],
        "triggers": [)" +
         looks +
         R"({"point": 3, "target": {"ref": "gameplay"}, "operation": "WaitForKill", "object": {"ref": "group1"}},
          {"point": 4, "target": {"ref": "gameplay"}, "operation": "Finish"}]}},
      {"type": "PathFollower", "fields": {"target": {"ref": "pathTarget"}}}]},
    {"name": "PathTarget", "id": "pathTarget"},
    {"name": "Look Points", "children": [{"name": "By the window", "id": "look1", "position": [11, 1, 8]}]},
    {"name": "Enemy Groups", "children": [
      {"name": "Group 1", "id": "group1", "components": [{"type": "ObjectGroup"}], "children": [)" +
         enemies + R"(]}]}]}})";
}

std::string EnemyAt(float x, float z) {
  return R"({"instance": "templates/enemies/UsuallyEnemy", "position": [)" + std::to_string(x) +
         ", 0, " + std::to_string(z) + "]}";
}

// Point 1 is the corner at (0, 0, 8), where the path turns from +z to +x.
const std::string kStopLookAtTheTurn =
    R"({"point": 1, "target": {"ref": "gameplay"}, "operation": "StopLook"},)";
// Point 2, at (3, 0, 8), comes before the stop at point 3. The look point at (11, 1, 8) lies
// straight along +x from that stop.
const std::string kLookAtTheWindow =
    R"({"point": 2, "target": {"ref": "gameplay"}, "operation": "LookToward", "object": {"ref": "look1"}},)";
// A look the run meets only after the stop changes nothing there.
const std::string kStopLookAfterTheStop =
    R"({"point": 4, "target": {"ref": "gameplay"}, "operation": "StopLook"},)";

struct FightView {
  const char* what;
  std::string looks, enemies;
  bool reported;
};

TEST_F(LevelPlayChecksTest, AHeldFightWhoseEnemiesAllStartOutsideTheViewIsReported) {
  // Seen from the stop at (6, 0, 8), this group is 80 to 96 degrees off +z but within about 10
  // degrees of +x, so the heading alone decides whether it is in view.
  const std::string ahead = EnemyAt(11, 7.5) + "," + EnemyAt(12, 9);  // along +x from the stop
  // Offsets from the stop are (0.5, 6) and (-1, 7) in x and z, about 5 and 8 degrees off the start
  // heading.
  const std::string onTheStartHeading = EnemyAt(6.5, 14) + "," + EnemyAt(5, 15);  // along +z
  const std::string behind = EnemyAt(1, 8.5) + "," + EnemyAt(0.5, 7);
  const FightView cases[] = {
      {"no look: the view stays along +z, the group ahead along +x", "", ahead, true},
      {"a StopLook at the turn: the view follows the path round", kStopLookAtTheTurn, ahead, false},
      {"a LookToward to a point by the group", kLookAtTheWindow, ahead, false},
      {"a look met only after the stop", kStopLookAfterTheStop, ahead, true},
      {"no look, the group standing the way the run started", "", onTheStartHeading, false},
      {"a StopLook at the turn, the group behind the stop", kStopLookAtTheTurn, behind, true},
      {"one enemy of the group in view is enough", "", ahead + "," + EnemyAt(7, 15), false},
  };
  for (const FightView& c : cases) {
    auto errors = Errors(json::parse(TurnLevel(c.looks, c.enemies)));
    std::vector<std::string> views;
    for (auto& e : errors)
      if (e.find("outside the view") != std::string::npos) views.push_back(e);
    // One report per group, not per enemy: both enemies are out of view in the reported cases, yet
    // exactly one error is expected. Other errors don't count here.
    EXPECT_EQ(views.size(), c.reported ? 1u : 0u) << c.what << ":\n"
                                                  << ::testing::PrintToString(errors);
  }
  // The report names the level's group, its stop, what the view faces, and where each enemy
  // stands off it.
  auto errors = Errors(json::parse(TurnLevel("", ahead)));
  // Here all errors count, so this also shows that the small level breaks no other rule.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  const std::string& e = errors.front();
  // The angles are measured from +z at the stop. The first enemy is 5 along x and -0.5 along z
  // from it, which gives 95.7 degrees; the second is 6 and 1 away, which gives 80.5. With +z
  // ahead, +x is to the right.
  for (const char* text :
       {"Broken.json", "Turn > Enemy Groups > Group 1",
        "triggers/0: the run stops for this group at (6.0, 0.0, 8.0)",
        "facing the way the run started", "all 2 of its enemies start outside the view",
        "UsuallyEnemy at (11.0, 0.0, 7.5) (95.7 degrees to the right)",
        "UsuallyEnemy at (12.0, 0.0, 9.0) (80.5 degrees to the right)", "add a LookToward"})
    EXPECT_NE(e.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << e;
  // After the StopLook the view faces +x, while these enemies are 5 and 5.5 back along -x, roughly
  // 174 and 170 degrees off.
  auto behindErrors = Errors(json::parse(TurnLevel(kStopLookAtTheTurn, behind)));
  ASSERT_EQ(behindErrors.size(), 1u);
  EXPECT_NE(behindErrors.front().find("the path's heading where the last StopLook's turn ended"),
            std::string::npos)
      << behindErrors.front();
  EXPECT_NE(behindErrors.front().find("degrees off, behind"), std::string::npos)
      << behindErrors.front();
}

// Every level the campaign lists passes every play-through rule as shipped, the view at each
// held fight included.
TEST_F(LevelPlayChecksTest, EveryShippedLevelPasses) {
  std::ifstream in(AssetRoot() + "/scenes/App.json");
  json app = json::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
  std::vector<std::string> levels;
  // Searches the whole object tree, as the level list may sit at any depth. It is a std::function
  // because the lambda calls itself by name.
  std::function<void(const json&)> walk = [&](const json& o) {
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "LevelManagement")
        for (const json& l : c["fields"]["Levels"])
          levels.push_back(l["LevelPrefab"]["template"].get<std::string>().substr(7));
    for (const json& child : o.value("children", json::array())) walk(child);
  };
  walk(app["object"]);
  // Without this, a list that was not found would leave the loop below empty and the test would
  // pass having checked nothing.
  EXPECT_GE(levels.size(), 30u);
  for (const std::string& name : levels)
    EXPECT_EQ(Errors(ReadLevel(name)), std::vector<std::string>{}) << name;
}

}  // namespace
}  // namespace fw::app
