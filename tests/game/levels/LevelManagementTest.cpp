// Level progression: stored progress, the double build at start, next, restart, previous, the
// editor switch, missing templates, the sky, the kit's leftovers and the log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "game/levels/LevelManagement.h"

namespace fw::game::test {
namespace {

/// Sits in every level template: notes each copy's creation and start, and whether the
/// camera's ears were on when the copy was created.
struct LevelProbe : Component {
  static constexpr const char* TypeName = "LevelProbe";
  static inline std::vector<std::string> journal;
  static void Describe(TypeBuilder<LevelProbe>&) {}
  void OnCreate() override {
    auto* ears = world().FindWithTag("MainCamera")->GetComponent<AudioListener>();
    journal.push_back("create " + gameObject().parent()->name +
                      (ears->enabled() ? " heard" : " silent"));
  }
  void OnStart() override { journal.push_back("start " + gameObject().parent()->name); }
  void OnDestroyed() override { journal.push_back("destroyed " + gameObject().parent()->name); }
};

class LevelsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    Random::Of(*w).Seed(7);
    LevelProbe::journal.clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }

  /// The level list: `count` templates "Level 0".., then the component on its own object.
  LevelManagement& Make(int count) {
    GameObject& cam = w->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.AddComponent<AudioListener>();
    GameObject& o = w->CreateObject("LevelManagement");
    o.SetTag("LevelManagement");
    auto& lm = o.AddComponent<LevelManagement>();
    for (int i = 0; i < count; ++i) {
      GameObject& t = w->CreateTemplateObject("Level " + std::to_string(i));
      w->CreateObject("Content", &t.transform()).AddComponent<LevelProbe>();
      lm.Levels.push_back({Ref<GameObject>(&t), nullptr});
    }
    return lm;
  }
  Prefs& Store() { return Prefs::Of(*w); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w->Frame(kFrame);
  }
  /// Starts the component and lets the second build of the start happen.
  void Start() { Frames(3); }
  /// Names of the level copies under the component, oldest first.
  std::vector<std::string> Built(LevelManagement& lm) {
    std::vector<std::string> out;
    for (int i = 0; i < lm.transform().childCount(); ++i)
      out.push_back(lm.transform().GetChild(i).gameObject().name);
    return out;
  }
  std::string Only(LevelManagement& lm) {
    Frames(1);  // the old copy goes at the end of the frame
    auto b = Built(lm);
    return b.size() == 1 ? b[0] : "(" + std::to_string(b.size()) + " copies)";
  }

  std::unique_ptr<World> w = std::make_unique<World>();
  LogCapture log;
};

TEST_F(LevelsTest, AFreshStoreStartsLevelOneAtIndexZeroAndBuildsItTwice) {
  LevelManagement& lm = Make(15);
  Frames(1);
  EXPECT_EQ(Store().GetInt("ALL_LEVELS"), 1);
  EXPECT_EQ(lm.completedLevels, 1);
  EXPECT_EQ(lm.CurrentLevelIndex, 0);
  EXPECT_FALSE(lm.editorMode);
  EXPECT_EQ(Built(lm), (std::vector<std::string>{"Level 0"}));
  Frames(2);
  // The first copy is built with the ears off, created and started, and only then replaced by
  // a second copy built with them on.
  EXPECT_EQ(LevelProbe::journal, (std::vector<std::string>{"create Level 0 silent", "start Level 0",
                                                           "create Level 0 heard",
                                                           "destroyed Level 0", "start Level 0"}));
  EXPECT_EQ(Built(lm), (std::vector<std::string>{"Level 0"}));
  EXPECT_FALSE(Store().HasKey("CurrentLevelCount"));
}

// Where a start begins by the stored progress: a count in range resumes at its level, one out
// of range (below level 1 no level was ever built again; at the integer limit the next win
// overflows) is set aside and play starts at level 1.
TEST_F(LevelsTest, AStartResumesAtTheStoredLevelOrAtLevelOneWhenTheStoreIsOutOfRange) {
  constexpr int kNone = INT_MIN + 1;  // the key is not stored
  struct Row {
    int allLevels, levelCount;
    int completed, index;  // after the start
    bool setAside;
  };
  const int kMax = LevelManagement::kMaxStoredLevel;
  const Row rows[] = {
      {14, kNone, 14, 13, false}, {kMax, kNone, kMax, -1, false}, {-5, 0, 1, 0, true},
      {INT_MIN, 3, 1, 0, true},   {INT_MAX, 0, 1, 0, true},       {4, INT_MAX, 1, 0, true},
      {4, -1, 1, 0, true},        {kMax + 1, 0, 1, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("ALL_LEVELS " + std::to_string(row.allLevels) + ", CurrentLevelCount " +
                 (row.levelCount == kNone ? std::string("none") : std::to_string(row.levelCount)));
    w = std::make_unique<World>();
    Store().SetInt("ALL_LEVELS", row.allLevels);
    if (row.levelCount != kNone) Store().SetInt("CurrentLevelCount", row.levelCount);
    log.Clear();
    LevelManagement& lm = Make(15);
    Start();
    EXPECT_EQ(lm.completedLevels, row.completed);
    EXPECT_EQ(Store().GetInt("ALL_LEVELS"), row.completed);
    if (row.index >= 0) {
      EXPECT_EQ(lm.CurrentLevelIndex, row.index);
      EXPECT_EQ(Only(lm), "Level " + std::to_string(row.index));
    }
    EXPECT_EQ(log.Contains("stored progress out of range"), row.setAside)
        << testing::PrintToString(log.texts());
    if (row.setAside) {
      EXPECT_FALSE(Store().HasKey("CurrentLevelCount"));
    }
  }
}

// The list's length is where play in order ends: a start on or past the last level draws from
// the whole list, and so does every next level once all of them were won.
struct ListCase {
  int count;
  int stored;             // "ALL_LEVELS" at start
  int firstIndex;         // the index built at start, -1 for a draw
  std::vector<int> next;  // the indexes NextLevel builds in turn, -1 for a draw
};
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.count << " levels, " << c.stored << " stored";
}

class ListLengthTest : public LevelsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListLengthTest, TheListsLengthEndsPlayInOrderAndTheDrawsCoverTheWholeList) {
  const ListCase c = GetParam();
  std::set<int> drawn;
  for (int seed = 1; seed <= 100; ++seed) {
    SetUp();
    w.reset();
    w = std::make_unique<World>();  // a fresh world per draw
    Random::Of(*w).Seed(uint64_t(seed));
    Store().SetInt("ALL_LEVELS", c.stored);
    LevelManagement& lm = Make(c.count);
    Start();
    ASSERT_EQ(lm.completedLevels, c.stored);
    if (c.firstIndex >= 0)
      EXPECT_EQ(lm.CurrentLevelIndex, c.firstIndex);
    else
      drawn.insert(lm.CurrentLevelIndex);
    EXPECT_GE(lm.CurrentLevelIndex, 0);
    EXPECT_LT(lm.CurrentLevelIndex, c.count);
    for (size_t i = 0; i < c.next.size(); ++i) {
      lm.NextLevel();
      EXPECT_EQ(Store().GetInt("ALL_LEVELS"), c.stored + int(i) + 1);
      if (c.next[i] >= 0)
        EXPECT_EQ(lm.CurrentLevelIndex, c.next[i]) << "next #" << i;
      else
        drawn.insert(lm.CurrentLevelIndex);
      EXPECT_GE(lm.CurrentLevelIndex, 0);
      EXPECT_LT(lm.CurrentLevelIndex, c.count);
      Frames(1);
      EXPECT_EQ(Built(lm).size(), 1u);
    }
  }
  bool draws = c.firstIndex < 0 || std::count(c.next.begin(), c.next.end(), -1) > 0;
  if (draws && c.count <= 15) {
    EXPECT_EQ(int(drawn.size()), c.count) << "every entry, the last one included, is drawn";
  } else if (draws) {
    EXPECT_GE(*drawn.rbegin(), 15) << "the draw reaches past the first fifteen entries";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListLengthTest,
    ::testing::Values(
        // One level: it is played, then drawn for ever.
        ListCase{1, 1, 0, {-1, -1}},
        // Two levels: in order, then the draw over both.
        ListCase{2, 1, 0, {1, -1, -1}}, ListCase{2, 2, -1, {-1}},
        // Fifteen, as the game always had it: 14 resumes at index 13, 15 or more draws at
        // start; winning 14 builds index 14 and winning 15 draws.
        ListCase{15, 14, 13, {14, -1, -1}}, ListCase{15, 15, -1, {-1}}, ListCase{15, 30, -1, {-1}},
        // Thirty: the second half is played in order too.
        ListCase{30, 15, 14, {15, 16}}, ListCase{30, 29, 28, {29, -1}},
        ListCase{30, 30, -1, {-1, -1}},
        // A stored level beyond a shorter list continues with the draw.
        ListCase{5, 12, -1, {-1, -1}}),
    [](const auto& info) {
      return "Of" + std::to_string(info.param.count) + "Stored" + std::to_string(info.param.stored);
    });

TEST_F(LevelsTest, WinningLevelFourteenBuildsTheNextAndWinningFifteenDrawsAtRandom) {
  Store().SetInt("ALL_LEVELS", 14);
  LevelManagement& lm = Make(15);
  Start();
  lm.NextLevel();
  EXPECT_EQ(Store().GetInt("ALL_LEVELS"), 15);
  EXPECT_EQ(Store().GetInt("CurrentLevelCount"), 1);
  EXPECT_EQ(lm.CurrentLevelIndex, 14);
  EXPECT_EQ(Only(lm), "Level 14");

  std::set<int> seen;
  for (int i = 0; i < 30; ++i) {
    lm.NextLevel();
    EXPECT_LE(lm.CurrentLevelIndex, 14);
    seen.insert(lm.CurrentLevelIndex);
    Frames(1);
  }
  EXPECT_EQ(Store().GetInt("ALL_LEVELS"), 45);
  EXPECT_EQ(lm.completedLevels, 45);
  EXPECT_GT(seen.size(), 5u);
  EXPECT_EQ(Built(lm).size(), 1u);
}

TEST_F(LevelsTest, TheLogOfAWonLevelShowsTheNumberBeforeTheIncrement) {
  Store().SetInt("ALL_LEVELS", 3);
  LevelManagement& lm = Make(15);
  Start();
  log.Clear();
  lm.NextLevel();
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Complete level - 3"}));
  EXPECT_EQ(lm.completedLevels, 4);
  lm.RestLevel();
  lm.PressStartGame();
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Complete level - 3", "Restart level - 4",
                                                   "Start level - 4"}));
}

TEST_F(LevelsTest, RestartRebuildsTheSameLevelAndChangesNoStoredKey) {
  Store().SetInt("ALL_LEVELS", 5);
  Store().SetInt("CurrentLevelCount", 4);
  LevelManagement& lm = Make(15);
  Start();
  auto before = Store().values();
  GameObject* old = &lm.transform().GetChild(0).gameObject();
  lm.RestartLevel();
  EXPECT_EQ(Only(lm), "Level 4");
  EXPECT_NE(&lm.transform().GetChild(0).gameObject(), old);
  EXPECT_EQ(Store().values(), before);
  EXPECT_EQ(lm.completedLevels, 5);
}

TEST_F(LevelsTest, PrevLevelInPlayBuildsTheStoredCountOrARandomOtherLevel) {
  Store().SetInt("ALL_LEVELS", 5);
  Store().SetInt("CurrentLevelCount", 2);
  LevelManagement& lm = Make(5);
  Start();
  ASSERT_EQ(lm.CurrentLevelIndex, 4);
  lm.PrevLevel();
  EXPECT_EQ(lm.CurrentLevelIndex, 2) << "the current index is not used";

  Store().SetInt("CurrentLevelCount", 9);  // beyond the list
  for (int i = 0; i < 20; ++i) {
    int was = lm.CurrentLevelIndex;
    lm.PrevLevel();
    EXPECT_NE(lm.CurrentLevelIndex, was);
    EXPECT_LE(lm.CurrentLevelIndex, 3) << "the last entry is never drawn";
    Frames(1);
  }
}

TEST_F(LevelsTest, WithTwoEntriesAndTheFirstCurrentTheDrawEndsOnTheOtherEntry) {
  Store().SetInt("ALL_LEVELS", 1);
  Store().SetInt("CurrentLevelCount", 5);
  LevelManagement& lm = Make(2);
  Start();
  ASSERT_EQ(lm.CurrentLevelIndex, 0);
  lm.PrevLevel();  // would draw from {0} for ever
  EXPECT_EQ(lm.CurrentLevelIndex, 1);
  EXPECT_EQ(Only(lm), "Level 1");
  lm.PrevLevel();  // from index 1 the draw has index 0 to give
  EXPECT_EQ(lm.CurrentLevelIndex, 0);
}

TEST_F(LevelsTest, InEditorModeNextKeepsTheCompletedCountAndPrevTakesTheIndexItIsGiven) {
  Store().SetInt("ALL_LEVELS", 4);
  LevelManagement& lm = Make(15);
  Start();
  lm.editorMode = true;  // only possible after start, which clears it
  lm.NextLevel();
  EXPECT_FALSE(Store().HasKey("CurrentLevelCount"));
  EXPECT_EQ(Store().GetInt("ALL_LEVELS"), 5);
  EXPECT_EQ(lm.CurrentLevelIndex, 4);
  lm.PrevLevel();
  EXPECT_EQ(lm.CurrentLevelIndex, 3);
  lm.SelectLevel(1, false);
  lm.PrevLevel();
  EXPECT_EQ(lm.CurrentLevelIndex, 0) << "index 0 is out of the editor's range";
  lm.PrevLevel();
  EXPECT_EQ(lm.CurrentLevelIndex, 0);
  EXPECT_EQ(Only(lm), "Level 0");
}

TEST_F(LevelsTest, AnEmptiedEntryIsReportedAndLeavesTheCurrentLevelInPlace) {
  LevelManagement& lm = Make(15);
  Start();
  GameObject* current = &lm.transform().GetChild(0).gameObject();
  lm.clearListAtIndex(1);
  EXPECT_EQ(lm.Levels.size(), 15u);
  log.Clear();
  lm.SelectLevel(1, false);
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"<color=red>There is no prefab attached!</color>"}));
  EXPECT_EQ(lm.CurrentLevelIndex, 0);
  Frames(1);
  ASSERT_EQ(lm.transform().childCount(), 1);
  EXPECT_EQ(&lm.transform().GetChild(0).gameObject(), current);
}

TEST_F(LevelsTest, AnIndexOutsideTheListChangesNothingInThatOperation) {
  LevelManagement& lm = Make(3);
  Start();
  EXPECT_THROW(lm.SelectLevel(3, false), std::out_of_range);
  EXPECT_THROW(lm.SelectLevel(-1, false), std::out_of_range);
  EXPECT_THROW(lm.clearListAtIndex(7), std::out_of_range);
  EXPECT_EQ(lm.CurrentLevelIndex, 0);
  EXPECT_EQ(Only(lm), "Level 0");
  // Past the end of a short list the next level is drawn from it, never built out of range.
  lm.SelectLevel(2, false);
  Store().SetInt("ALL_LEVELS", 3);
  lm.completedLevels = 3;
  EXPECT_NO_THROW(lm.NextLevel());
  EXPECT_EQ(Store().GetInt("ALL_LEVELS"), 4);
  EXPECT_LT(lm.CurrentLevelIndex, 3);
  Frames(1);
  EXPECT_EQ(Built(lm).size(), 1u);
}

TEST_F(LevelsTest, AnEntryWithoutASkyKeepsTheSkyOfTheLevelBefore) {
  LevelManagement& lm = Make(3);
  auto dusk = std::make_shared<SkyMaterial>();
  dusk->horizon = {0.9f, 0.5f, 0.4f};
  lm.Levels[1].SkyboxMaterial = dusk;
  Start();
  auto initial = RenderSettings::Of(*w).skybox;
  lm.SelectLevel(1, false);
  EXPECT_EQ(RenderSettings::Of(*w).skybox, dusk);
  lm.SelectLevel(2, false);
  EXPECT_EQ(RenderSettings::Of(*w).skybox, dusk);
  EXPECT_NE(initial, dusk);
}

TEST_F(LevelsTest, ABuildClearsTheKitsLeftoversButKeepsItsTwoPools) {
  LevelManagement& lm = Make(2);
  GameObject& kit = w->CreateObject("Kit");
  auto& manager = kit.AddComponent<DestructionManager>();
  w->CreateObject("piece 1", &manager.Fragments());
  w->CreateObject("Glass shard", &kit.transform());
  w->CreateObject("Sparks", &kit.transform());
  Start();
  Frames(1);
  std::vector<std::string> left;
  for (int i = 0; i < kit.transform().childCount(); ++i)
    left.push_back(kit.transform().GetChild(i).gameObject().name);
  EXPECT_EQ(kit.name, DestructionManager::kObjectName);
  EXPECT_EQ(left, (std::vector<std::string>{"Pool_Fragments", "Pool_Particles"}));
  EXPECT_EQ(manager.Fragments().childCount(), manager.pieces().capacity() + 1)
      << "what a pool holds is the kit's to manage";
  (void)lm;
}

TEST_F(LevelsTest, TheCurrentIndexIsStoredWhenTheComponentGoesAndTheWorldsManagerIsTheLastMade) {
  Store().SetInt("ALL_LEVELS", 3);
  LevelManagement& lm = Make(5);
  EXPECT_EQ(LevelManagement::Of(*w), &lm);
  Start();
  w->DestroyImmediate(lm.gameObject());
  EXPECT_EQ(Store().GetInt("LastLevelIndex"), 2);
  EXPECT_EQ(LevelManagement::Of(*w), nullptr);
}

TEST_F(LevelsTest, CurrentLevelCountIsTheStoredCountPlusOne) {
  LevelManagement& lm = Make(1);
  EXPECT_EQ(lm.CurrentLevelCount(), 1);
  Store().SetInt("CurrentLevelCount", 6);
  EXPECT_EQ(lm.CurrentLevelCount(), 7);
}

}  // namespace
}  // namespace fw::game::test
