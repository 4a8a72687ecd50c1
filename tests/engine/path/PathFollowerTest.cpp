// The path follower: speed along a curved path and heading, triggers in path order once per
// pass (also several in one step), a trigger that stops the run, and restarts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/path/PathDebug.h"
#include "engine/path/PathFollower.h"

namespace fw::test {
namespace {

/// Stands in for the run controller: notes each entry point with where the follower was.
struct RunProbe : Component {
  // Level data names this component by this string, as in "type": "RunProbe".
  static constexpr const char* TypeName = "RunProbe";
  // Set directly by PathScene, or from the "follower" field in level data. WaitForKill and
  // ChangeSpeed use it without a check, so it must be set before those triggers fire.
  Ref<PathFollower> follower;
  std::vector<std::string> calls;
  // Runs parallel to calls, one entry per call. objects does not: only the operations that take a
  // Transform add to it, so its indices can differ from those of calls.
  std::vector<float> at;
  std::vector<GameObject*> objects;
  // A trigger finds its operation by these strings, so renaming one means changing the tests' Call
  // lines and the level data with it.
  static void Describe(TypeBuilder<RunProbe>& t) {
    t.Field("follower", &RunProbe::follower)
        .Op("WaitForKill", &RunProbe::WaitForKill)
        .Op("ForKill", &RunProbe::ForKill)
        .Op("LookToward", &RunProbe::LookToward)
        .Op("StopLook", &RunProbe::StopLook)
        .Op("ChangeSpeed", &RunProbe::ChangeSpeed)
        .Op("Finish", &RunProbe::Finish);
  }
  // Called from inside a trigger's operation, so the noted position is where the follower stood at
  // that moment, not where its step ended. Without a follower it notes -1.
  void Note(const char* what) {
    calls.push_back(what);
    at.push_back(follower ? follower->position() : -1);
  }
  void WaitForKill(Transform* group) {
    Note("WaitForKill");
    objects.push_back(group ? &group->gameObject() : nullptr);
    // Clearing follow in the middle of a step is how an operation halts the run at its trigger.
    follower->follow = false;
  }
  void ForKill(Transform* group) {
    Note("ForKill");
    objects.push_back(group ? &group->gameObject() : nullptr);
  }
  void LookToward(Transform* t) {
    Note("LookToward");
    objects.push_back(t ? &t->gameObject() : nullptr);
  }
  void StopLook() { Note("StopLook"); }
  void ChangeSpeed(float s) {
    Note("ChangeSpeed");
    follower->followSpeed = s;
  }
  void Finish() { Note("Finish"); }
};

// Leaves object unset. An operation that needs one, such as WaitForKill, has to have it filled in
// afterwards, or Path::Problems reports the trigger.
PathTrigger Call(float distance, GameObject& target, std::string op, float number = 0) {
  PathTrigger t;
  t.distance = distance;
  t.target = Ref<GameObject>(&target);
  t.operation = std::move(op);
  t.number = number;
  return t;
}

// Builds a path and its follower on one object, a rider for it to move and a probe to receive the
// trigger calls. The raw pointers are for reaching objects the world owns.
struct PathScene {
  explicit PathScene(std::vector<Vec3> points) {
    // Matches the time passed to Frame, so the tests can count one step per frame: at speed 3, 100
    // steps of 0.02 seconds cover 6 units.
    world.time.fixedDeltaTime = 0.02f;
    GameObject& p = world.CreateObject("Path");
    path = &p.AddComponent<Path>();
    path->points = std::move(points);
    GameObject& rider = world.CreateObject("Rider");
    follower = &p.AddComponent<PathFollower>();
    follower->path = Ref<Path>(path);
    follower->target = Ref<Transform>(&rider.transform());
    target = &rider.transform();
    GameObject& gp = world.CreateObject("GamePlay");
    run = &gp.AddComponent<RunProbe>();
    run->follower = Ref<PathFollower>(follower);
    // Runs before a test sets follow, so the follower starts up and stays at 0.
    world.Frame(0.02f);  // starts the follower
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
  World world;
  Path* path;
  PathFollower* follower;
  Transform* target;
  RunProbe* run;
};

std::vector<Vec3> Bend() {
  return {{0, 0, 0}, {0, 0, 4}, {2, 0, 7}, {6, 0, 8}, {10, 0, 8}};
}

TEST(PathFollower, KeepsItsSpeedAlongTheCurveAndFacesAlongIt) {
  PathScene s(Bend());
  s.follower->follow = true;
  s.follower->followSpeed = 3;
  Vec3 last = s.target->position();
  float travelled = 0;
  for (int i = 0; i < 100; ++i) {  // two seconds
    s.Steps(1);
    Vec3 now = s.target->position();
    // Sums the straight chords between steps, which are a little shorter than the curve, hence the
    // looser tolerance on travelled than on position.
    travelled += glm::distance(last, now);
    last = now;
  }
  EXPECT_NEAR(s.follower->position(), 6, 1e-3);
  EXPECT_NEAR(travelled, 6, 0.02);
  EXPECT_NEAR(glm::distance(s.target->position(), s.path->PositionAt(6)), 0, 1e-4);
  EXPECT_NEAR(glm::dot(s.target->forward(), s.path->DirectionAt(6)), 1, 1e-4);
  EXPECT_GT(s.target->forward().x, 0.3f);  // well into the bend to the right
}

TEST(PathFollower, BeforeFollowIsSetNothingMovesAndNothingFires) {
  PathScene s(Bend());
  // A trigger at distance 0 is the edge case: neither starting up nor 50 idle steps may use it up,
  // and the first moving step must still fire it.
  s.path->triggers = {Call(0, s.run->gameObject(), "StopLook")};
  s.Steps(50);
  EXPECT_EQ(s.follower->position(), 0);
  EXPECT_TRUE(s.run->calls.empty());
  s.follower->follow = true;
  s.Steps(1);
  EXPECT_EQ(s.run->calls, (std::vector<std::string>{"StopLook"}));  // a trigger at the start
}

TEST(PathFollower, TriggersCrossedInOneStepFireInPathOrderEachOnce) {
  PathScene s({{0, 0, 0}, {0, 0, 20}});
  GameObject& gp = s.run->gameObject();
  // Listed out of order on purpose. The two at 1.1 share a distance and keep their order in the
  // list, StopLook before ForKill.
  s.path->triggers = {Call(1.2f, gp, "Finish"), Call(1.0f, gp, "LookToward"),
                      Call(1.1f, gp, "StopLook"), Call(1.1f, gp, "ForKill")};
  s.follower->Advance(0);  // nothing reached yet
  EXPECT_TRUE(s.run->calls.empty());
  // 100 units a second over 0.02 seconds is 2 units, which passes all four triggers in one step.
  s.follower->followSpeed = 100;
  s.follower->follow = true;
  s.Steps(1);  // two units in one step
  EXPECT_EQ(s.run->calls,
            (std::vector<std::string>{"LookToward", "StopLook", "ForKill", "Finish"}));
  EXPECT_EQ(s.run->at, (std::vector<float>{1.0f, 1.1f, 1.1f, 1.2f}));  // each where it stands
  s.Steps(20);
  EXPECT_EQ(s.run->calls.size(), 4u);
  // At 2 units a step the 21 steps would cover 42 units; without a loop the follower stops exactly
  // at the path's length.
  EXPECT_EQ(s.follower->position(), 20);
  EXPECT_TRUE(s.follower->atEnd());
}

TEST(PathFollower, ATriggerThatStopsTheRunLeavesTheFollowerExactlyThere) {
  PathScene s({{0, 0, 0}, {0, 0, 20}});
  GameObject& gp = s.run->gameObject();
  GameObject& group = s.world.CreateObject("Group");
  PathTrigger wait = Call(3, gp, "WaitForKill");
  wait.object = Ref<GameObject>(&group);
  s.path->triggers = {wait, Call(3.5f, gp, "Finish")};
  // At 0.08 units a step, distance 3 falls halfway through the 38th step. Landing on exactly 3
  // shows that the follower is put at the trigger and the rest of the step is dropped.
  s.follower->followSpeed = 4;
  s.follower->follow = true;
  s.Steps(100);
  EXPECT_EQ(s.run->calls, (std::vector<std::string>{"WaitForKill"}));
  EXPECT_EQ(s.run->objects, (std::vector<GameObject*>{&group}));
  EXPECT_EQ(s.follower->position(), 3);
  EXPECT_NEAR(s.target->position().z, 3, 1e-4);
  s.follower->follow = true;  // the group is beaten: the run goes on, the stop stays behind
  // The run resumes from exactly the trigger's own distance, so a trigger already fired must not
  // count as reached again; otherwise the follower would stop at 3 for good.
  s.Steps(100);
  EXPECT_EQ(s.run->calls, (std::vector<std::string>{"WaitForKill", "Finish"}));
}

TEST(PathFollower, ASpeedChangeAtATriggerAppliesToTheRestOfThatStep) {
  PathScene s({{0, 0, 0}, {0, 0, 20}});
  s.path->triggers = {Call(1, s.run->gameObject(), "ChangeSpeed", 3)};
  s.follower->followSpeed = 1;
  s.follower->Advance(2);  // one second at 1, then one at 3
  // Distance 1 is reached after one second, and the second left over at speed 3 adds 3, giving 4.
  // Keeping the old speed to the end of the step would give 2.
  EXPECT_NEAR(s.follower->position(), 4, 1e-4);
  EXPECT_EQ(s.follower->followSpeed, 3);
}

TEST(PathFollower, WritingTheStartPositionRestartsThereAndRearmsTheTriggersAhead) {
  PathScene s({{0, 0, 0}, {0, 0, 20}});
  GameObject& gp = s.run->gameObject();
  s.path->triggers = {Call(2, gp, "StopLook"), Call(6, gp, "Finish")};
  // The new start is picked up by the next step even while follow is false. Jumping to 5 passes
  // over the trigger at 2 without firing it.
  s.follower->startPosition = 5;
  s.Steps(1);
  EXPECT_EQ(s.follower->position(), 5);
  EXPECT_NEAR(s.target->position().z, 5, 1e-4);
  s.follower->followSpeed = 10;
  s.follower->follow = true;
  // Ten steps of 0.2 units go from 5 to 7, past the trigger at 6.
  s.Steps(10);
  EXPECT_EQ(s.run->calls, (std::vector<std::string>{"Finish"}));  // the one behind never fires
  s.follower->startPosition = 0;
  s.Steps(1);  // back to the start, then on in the same step
  EXPECT_NEAR(s.follower->position(), 0.2f, 1e-4);
  // From 0.2, another 10 units reach 10.2, so both triggers are crossed, including Finish, which
  // had already fired before the restart.
  s.Steps(50);
  EXPECT_EQ(s.run->calls, (std::vector<std::string>{"Finish", "StopLook", "Finish"}));
}

TEST(PathFollower, ALoopingFollowerFiresItsTriggersOnEveryRound) {
  PathScene s({{0, 0, 0}, {0, 0, 2}});
  s.path->triggers = {Call(1, s.run->gameObject(), "StopLook")};
  s.follower->loop = true;
  s.follower->followSpeed = 10;
  // 10.5 units on a path 2 long cross the trigger at 1, 3, 5, 7 and 9 units travelled, five times
  // in a single call, and end 0.5 into the sixth round.
  s.follower->Advance(1.05f);  // ten and a half units: five rounds and a quarter
  EXPECT_EQ(s.run->calls.size(), 5u);
  EXPECT_NEAR(s.follower->position(), 0.5f, 1e-3);
}

TEST(PathFollower, DebugLinesTraceTheCurveAndMarkEachTrigger) {
  PathScene s(Bend());
  s.path->triggers = {Call(3, s.run->gameObject(), "StopLook")};
  auto lines = PathDebugLines(*s.path, 0.5f);
  // The curve is cut into pieces of at most the given 0.5, so the count rounds up.
  size_t curve = size_t(std::ceil(s.path->Length() / 0.5f));
  // After the curve come three lines for each control point, then two for the one trigger, which
  // is why the trigger's mark is looked up from the end of the list.
  ASSERT_EQ(lines.size(), curve + 3 * s.path->points.size() + 2);
  EXPECT_EQ(lines.front().from, s.path->PositionAt(0));
  for (size_t i = 1; i < curve; ++i) EXPECT_EQ(lines[i].from, lines[i - 1].to);
  EXPECT_NEAR(glm::distance(lines[curve - 1].to, Vec3{10, 0, 8}), 0, 1e-4);
  EXPECT_NEAR(glm::distance(lines[lines.size() - 2].from, s.path->PositionAt(3)), 0, 1e-4);
  EXPECT_EQ(FollowerDebugLines(*s.follower).size(), 3u);
}

class PathLevelData : public ::testing::Test {
 protected:
  // The types must be registered before any level text is loaded, since the loader finds
  // components by type name and triggers find operations by name.
  void SetUp() override {
    RegisterPathTypes(Registry::Default());
    Registry::Default().Add<RunProbe>();
  }
  World world;
  Assets assets{world, "."};
};

TEST_F(PathLevelData, ALevelsPathCallsTheRunControllerWithItsOwnObjects) {
  std::vector<DataError> errors;
  // The triggers mix two ways of giving a place: "point" 1 is the second control point, 5 units
  // along, while "distance" 2 is in units. ChangeSpeed therefore comes first on the path although
  // it is listed second.
  GameObject* level = assets.LoadTemplateText(R"({"object": {"name": "Level", "children": [
      {"name": "GamePlay", "id": "gp", "components": [{"type": "RunProbe",
        "fields": {"follower": {"ref": "path"}}}]},
      {"name": "Target", "id": "target"},
      {"name": "Group", "id": "group"},
      {"name": "Path", "id": "path", "position": [10, 0, 0], "rotation": [0, 90, 0],
       "components": [
        {"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 5], [0, 0, 10]],
          "triggers": [
            {"point": 1, "target": {"ref": "gp"}, "operation": "WaitForKill", "object": {"ref": "group"}},
            {"distance": 2, "target": {"ref": "gp"}, "operation": "ChangeSpeed", "number": 5},
            {"point": 2, "target": {"ref": "gp"}, "operation": "Finish"}]}},
        {"type": "PathFollower", "fields": {"path": {"ref": "path"}, "target": {"ref": "target"},
          "follow": true, "followSpeed": 2}}]}]}})",
                                              "levels/Test", errors);
  ASSERT_NE(level, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  EXPECT_TRUE(level->FindDescendant("Path")->GetComponent<Path>()->Problems().empty());
  // References in the copy must lead to the copy's own objects, not the template's; the check on
  // the Group pointer below depends on that.
  GameObject& copy = world.Instantiate(*level);
  auto* run = copy.FindDescendant("GamePlay")->GetComponent<RunProbe>();
  for (int i = 0; i < 200; ++i) world.Frame(0.02f);
  // One second at speed 2 reaches ChangeSpeed, and 3 units at speed 5 take 0.6 seconds more, well
  // within the 4 seconds run. WaitForKill then clears follow and nothing sets it again, so Finish
  // at 10 is not reached.
  EXPECT_EQ(run->calls, (std::vector<std::string>{"ChangeSpeed", "WaitForKill"}));
  EXPECT_EQ(run->objects, (std::vector<GameObject*>{copy.FindDescendant("Group")}));
  // The path is placed and turned by its object: forward along it is +X in the world.
  Vec3 at = copy.FindDescendant("Target")->transform().position();
  // The path object stands at x 10 and its quarter turn about Y takes local +Z to world +X, so 5
  // units along is x 15.
  EXPECT_NEAR(glm::distance(at, Vec3{15, 0, 0}), 0, 1e-3);
  EXPECT_NEAR(copy.FindDescendant("Target")->transform().forward().x, 1, 1e-3);
}

TEST_F(PathLevelData, ProblemsNameTriggersThatCannotBeCalled) {
  World w;
  GameObject& gp = w.CreateObject("GamePlay");
  gp.AddComponent<RunProbe>();
  GameObject& p = w.CreateObject("Path");
  auto& path = p.AddComponent<Path>();
  path.points = {{0, 0, 0}, {0, 0, 4}};
  // Each trigger has one fault: no target, an operation RunProbe does not describe, a missing
  // object for an operation that takes one, and distance 9 on a path 4 long.
  PathTrigger noTarget, wrongOp = Call(1, gp, "Jump"), noObject = Call(1, gp, "WaitForKill"),
                        beyond = Call(9, gp, "Finish");
  noTarget.operation = "Finish";
  path.triggers = {noTarget, wrongOp, noObject, beyond};
  auto problems = path.Problems();
  ASSERT_EQ(problems.size(), 4u);
  // Problems come in trigger order, and each message holds the trigger's index and field as a
  // path, so a level's author can find the entry.
  EXPECT_NE(problems[0].find("triggers/0/target"), std::string::npos);
  EXPECT_NE(problems[1].find("no operation 'Jump'"), std::string::npos);
  EXPECT_NE(problems[2].find("triggers/2/object"), std::string::npos);
  EXPECT_NE(problems[3].find("triggers/3/distance"), std::string::npos);
}

}  // namespace
}  // namespace fw::test
