// The data checks a level designer meets: each rule turns a small bad level away with the names
// of the objects around the fault, and a sound level passes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "game/GameSetup.h"

namespace fw::game::test {
namespace {

// The environment variable wins whenever it is set, even to an empty text; only when it is missing
// does the path under the source folder apply.
std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

// A one-room level: a run controller, its path, one group of two enemies; each case edits it.
std::string LevelText(const std::string& triggers, const std::string& groupExtra = "",
                      const std::string& enemy2 = "") {
  // The arguments are pasted into the JSON as they are. triggers fills the path's trigger array,
  // groupExtra lands inside the Sign object after its components, and enemy2 inside the second
  // enemy after its position. The last two must therefore begin with a comma when not empty. The
  // children stand in the order GamePlay 0, Path 1, PathTarget 2, Sign 3, Enemy Groups 4, and the
  // expected pointers below count on it: moving one changes them.
  return R"({"object": {"name": "Level99", "children": [
    {"name": "GamePlay", "id": "gameplay", "tag": "GamePlay", "components": [{"type": "GamePlay",
      "fields": {"settingsProject": {"asset": "settings/SettingsProject"},
                 "pathFollower": {"ref": "path"}, "target": {"ref": "pathTarget"}}}]},
    {"name": "Path", "id": "path", "components": [
      {"type": "Path", "fields": {"points": [[0, 0, 1], [0, 0, 4], [0, 0, 12]], "triggers": [)" +
         triggers + R"(]}},
      {"type": "PathFollower", "fields": {"target": {"ref": "pathTarget"}}}]},
    {"name": "PathTarget", "id": "pathTarget"},
    {"name": "Sign", "id": "sign", "components": [{"type": "MeshRenderer", "fields": {"model": "wall.picture"}}])" +
         groupExtra + R"(},
    {"name": "Enemy Groups", "children": [
      {"name": "Group 1", "id": "group1", "components": [{"type": "ObjectGroup"}], "children": [
        {"instance": "templates/enemies/UsuallyEnemy", "position": [0, 0, 9]},
        {"instance": "templates/enemies/UsuallyEnemy", "position": [1, 0, 9])" +
         enemy2 + R"(}]}]}]}})";
}

// The refs name ids from LevelText, so this text only makes sense inside that level: "gameplay"
// receives the call and "group1" is the group handed to it.
const std::string kFight =
    R"({"point": 1, "target": {"ref": "gameplay"}, "operation": "WaitForKill", "object": {"ref": "group1"}})";
// Finish takes no object. Every case built on LevelText keeps this trigger except the one that
// tests for its absence, so that the missing finish is not the first error reported there.
const std::string kFinish = R"({"point": 2, "target": {"ref": "gameplay"}, "operation": "Finish"})";

// One faulty level and what its first error must say. The pointer is the path of keys and indexes
// into the JSON, while names gives the same place as the chain of object names that a designer
// sees.
struct BadLevel {
  const char* what;
  std::string text;
  std::string pointer;  // of the first error
  std::string names;
  std::string message;  // a part of the message
};

// GoogleTest finds this by its name and argument type and prints the short description instead of
// the raw bytes of the struct.
void PrintTo(const BadLevel& c, std::ostream* os) {
  *os << c.what;
}

// "a path without a Finish" names its case APathWithoutAFinish.
std::string CaseName(const ::testing::TestParamInfo<BadLevel>& info) {
  std::string out;
  // Starts as true so that the first letter is raised too. Any character that is not a letter or
  // digit is dropped and raises the next one, since GoogleTest does not accept spaces in a case
  // name.
  bool upper = true;
  for (const char* p = info.param.what; *p; ++p) {
    // The cast matters: isalnum is undefined for a negative value, which a plain char may hold.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      out += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

class LevelChecksTest : public ::testing::TestWithParam<BadLevel> {
 protected:
  // The types must be registered before any level is loaded, because the JSON names its components
  // by type. Once for the whole suite is enough.
  static void SetUpTestSuite() { RegisterTypes(); }
  // Each call has a world and assets of its own, so one bad level leaves nothing behind for the
  // next. The errors are returned by value and outlive both. The file name is only a label for the
  // text, and comes back in DataError::file.
  std::vector<DataError> Load(const std::string& text) {
    World world;
    Assets assets(world, AssetRoot());
    std::vector<DataError> errors;
    assets.LoadTemplateText(text, "levels/Level99.json", errors);
    return errors;
  }
};

// The counterpart of the cases below: the same base level without a fault must give no error,
// which shows that theirs come from the one edit each makes. It takes no parameter, so it must not
// call GetParam.
TEST_F(LevelChecksTest, ASoundLevelPasses) {
  auto errors = Load(LevelText(kFight + "," + kFinish));
  for (auto& e : errors) ADD_FAILURE() << e.ToString();
}

TEST_P(LevelChecksTest, EachRuleTurnsItsBadLevelAwayNamingTheObjects) {
  const BadLevel& c = GetParam();
  auto errors = Load(c.text);
  // This has to stop the test, since front() on an empty list is undefined.
  ASSERT_FALSE(errors.empty()) << c.what << " passed";
  // Only the first error is compared. A fault may cause further ones, but the first must point at
  // its cause.
  const DataError& e = errors.front();
  EXPECT_EQ(e.file, "levels/Level99.json");
  EXPECT_EQ(e.pointer, c.pointer) << e.ToString();
  EXPECT_EQ(e.names, c.names) << e.ToString();
  EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

// The skin case shows how a place is read: children/4 is Enemy Groups, children/0 its Group 1 and
// children/1 the second enemy. That enemy has no name in the level's text, so the chain calls it
// "Enemy #2", counted from one where the pointer counts from zero.
INSTANTIATE_TEST_SUITE_P(
    Rules, LevelChecksTest,
    ::testing::Values(
        BadLevel{"a path without a Finish", LevelText(kFight), "/object/children/0",
                 "Level99 > GamePlay", "no path trigger calls its Finish"},
        BadLevel{
            "a fight aimed at something that is not a group",
            LevelText(
                R"({"point": 1, "target": {"ref": "gameplay"}, "operation": "WaitForKill", "object": {"ref": "sign"}},)" +
                kFinish),
            "/object/children/1", "Level99 > Path",
            "triggers/0/object: WaitForKill takes an enemy group"},
        BadLevel{
            "a passing fight aimed at something that is not a group",
            LevelText(
                R"({"point": 1, "target": {"ref": "gameplay"}, "operation": "ForKill", "object": {"ref": "sign"}},)" +
                kFinish),
            "/object/children/1", "Level99 > Path",
            "triggers/0/object: ForKill takes an enemy group"},
        BadLevel{
            "an unknown model",
            LevelText(
                kFight + "," + kFinish,
                R"(, "children": [{"name": "Odd", "components": [{"type": "MeshRenderer", "fields": {"model": "no.such.model"}}]}])"),
            "/object/children/3/children/0/components/0/fields/model", "Level99 > Sign > Odd",
            "unknown model 'no.such.model'"},
        BadLevel{
            "a skin index past the skin's materials",
            LevelText(kFight + "," + kFinish, "", R"(, "set": {"UsuallyEnemy": {"idSkin": 99}})"),
            "/object/children/4/children/0/children/1/set/UsuallyEnemy/idSkin",
            "Level99 > Enemy Groups > Group 1 > Enemy #2", "the index of one of the skin"},
        BadLevel{
            "an empty level list",
            R"({"object": {"name": "Game", "children": [{"name": "Levels", "components": [{"type": "LevelManagement", "fields": {"Levels": []}}]}]}})",
            "/object/children/0", "Game > Levels", "the level list is empty"}),
    CaseName);

}  // namespace
}  // namespace fw::game::test
