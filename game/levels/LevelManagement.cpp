// Level progression: stored progress, building and rebuilding level copies.
#include "game/levels/LevelManagement.h"

#include <stdexcept>

#include "engine/audio/AudioListener.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"

namespace fw::game {

LevelManagement::LevelManagement() = default;

LevelManagement::~LevelManagement() = default;

LevelManagement* LevelManagement::Of(const World& world) {
  return world.Instance<LevelManagement>();
}

void LevelManagement::OnCreate() {
  world().SetInstance(*this);
}

void LevelManagement::Describe(TypeBuilder<LevelManagement>& t) {
  t.Field("editorMode", &LevelManagement::editorMode,
          "Development switch, cleared on start: with it on, PrevLevel takes the index it is given "
          "and NextLevel leaves the completed-level count alone")
      .Field("CurrentLevelIndex", &LevelManagement::CurrentLevelIndex,
             "Index into Levels of the level built")
      .Field("completedLevels", &LevelManagement::completedLevels,
             "Number of the level the player is on, from 1 (stored as \"ALL_LEVELS\")")
      .Field("Levels", &LevelManagement::Levels,
             "The campaign: every level, in the order played, with its sky")
      .Op("StartGame", &LevelManagement::StartGame,
          "---- Operations the scene's controls are bound to ----")
      .Op("RestartLevel", &LevelManagement::RestartLevel, "Rebuilds the current level")
      .Op("RestLevel", &LevelManagement::RestLevel,
          "Logs a level restart (a notification point; nothing is rebuilt)")
      .Op("PressStartGame", &LevelManagement::PressStartGame,
          "Logs a level start (a notification point)")
      .Op("clearListAtIndex", &LevelManagement::clearListAtIndex,
          "Empties that entry's template (the entry stays)")
      .Op("NextLevel", &LevelManagement::NextLevel,
          "Counts the level as completed and builds the next one")
      .Op("PrevLevel", &LevelManagement::PrevLevel, "Builds the level before the current one");
}

int LevelManagement::CurrentLevelCount() const {
  return Prefs::Of(world()).GetInt(PREFS_KEY_LEVEL_ID) + 1;
}

// ---------------------------------------------------------------- start and end

void LevelManagement::OnStart() {
  Prefs& prefs = Prefs::Of(world());
  StoredProgressCheck(prefs);
  if (playLevel > 0) {
    // A level asked for by number: the progress it implies, in order, with no draw.
    prefs.SetInt(PREFS_KEY_ALL_LEVELS, playLevel);
    prefs.SetInt(PREFS_KEY_LEVEL_ID, playLevel - 1);
  }
  int stored = prefs.GetInt(PREFS_KEY_ALL_LEVELS);
  if (stored != 0) {
    completedLevels = stored;
  } else {
    completedLevels = 1;
    prefs.SetInt(PREFS_KEY_ALL_LEVELS, 1);
  }
  // The first copy is built silently; RestartLevel switches the ears back on.
  SetListenerEnabled(false);
  buildingSilently_ = true;
  editorMode = false;
  CurrentLevelIndex = prefs.GetInt(PREFS_KEY_ALL_LEVELS) - 1;
  SendRestart();
  // Past the end of the list (or on its last level) every start draws from the whole list.
  int count = int(Levels.size());
  int index = completedLevels > count - 1 && playLevel <= 0 ? Random::Of(world()).Range(0, count)
                                                            : CurrentLevelIndex;
  SelectLevel(index, false);
  Invoke(&LevelManagement::RestartLevel, 0.01f);
}

void LevelManagement::StoredProgressCheck(Prefs& prefs) {
  // Progress no play can reach (below level 1, or near the integer limit where the next win
  // would overflow) is as unreadable as a torn file: the level could never be built again.
  std::string bad;
  for (const char* key : {PREFS_KEY_ALL_LEVELS, PREFS_KEY_LEVEL_ID}) {
    int v = prefs.GetInt(key);
    if (v < 0 || v > kMaxStoredLevel)
      bad += (bad.empty() ? "" : ", ") + std::string(key) + " = " + std::to_string(v);
  }
  if (!bad.empty())
    prefs.Discard("stored progress out of range (" + bad + "; expected 0 to " +
                  std::to_string(kMaxStoredLevel) + ")");
}

void LevelManagement::OnDestroyed() {
  Prefs::Of(world()).SetInt(PREFS_KEY_LAST_INDEX, CurrentLevelIndex);
}

void LevelManagement::SetListenerEnabled(bool value) {
  Camera* cam = Camera::Main(world());
  if (!cam) return;
  if (auto* listener = cam->gameObject().GetComponent<AudioListener>()) listener->SetEnabled(value);
}

// ---------------------------------------------------------------- building

Level& LevelManagement::Entry(int index) {
  if (index < 0 || index >= int(Levels.size()))
    throw std::out_of_range("level index " + std::to_string(index) + " is outside the list of " +
                            std::to_string(Levels.size()) + " levels");
  return Levels[size_t(index)];
}

void LevelManagement::SelectLevel(int levelIndex, bool indexCheck) {
  if (indexCheck) levelIndex = GetCorrectedIndex(levelIndex);
  const Level& entry = Entry(levelIndex);
  if (!entry.LevelPrefab) {
    Log::Info("<color=red>There is no prefab attached!</color>");
    return;
  }
  SelLevelParams(entry);
  CurrentLevelIndex = levelIndex;
}

void LevelManagement::SelLevelParams(const Level& level) {
  if (GameObject* prefab = level.LevelPrefab.get()) {
    ClearChilds();
    world().Instantiate(*prefab, &transform());
  }
  if (level.SkyboxMaterial) RenderSettings::Of(world()).SetSkybox(level.SkyboxMaterial);
}

void LevelManagement::ClearChilds() {
  Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) {
    GameObject& old = self.GetChild(i).gameObject();
    // The old copy stays until the end of the frame, but switched off: otherwise its run
    // controller would go on showing its failed panel over the new level in this frame, and
    // its enemies and triggers would still act on the app's camera and interface.
    old.SetActive(false);
    world().Destroy(old);
  }
  GameObject* kit = DestructionManager::Find(world());
  if (!kit) return;
  // Pieces borrowed by the old level's breaks go back to the pool.
  if (auto* manager = kit->GetComponent<DestructionManager>()) manager->ReleaseAll();
  // Whatever the kit left during the level goes; its two pools stay.
  Transform& pools = kit->transform();
  for (int i = 0; i < pools.childCount(); ++i) {
    GameObject& child = pools.GetChild(i).gameObject();
    if (child.name != DestructionManager::kFragmentsPool &&
        child.name != DestructionManager::kParticlesPool)
      world().Destroy(child);
  }
}

int LevelManagement::GetCorrectedIndex(int levelIndex) {
  int count = int(Levels.size());
  if (editorMode) return (levelIndex >= 1 && levelIndex <= count - 1) ? levelIndex : 0;
  int c = Prefs::Of(world()).GetInt(PREFS_KEY_LEVEL_ID);
  if (c <= count - 1) return c;
  if (count < 2) return Random::Of(world()).Range(0, count - 1);
  // The draw skips the last entry and the current one. With two entries and the first one
  // current nothing is left to draw, so the other entry, the last, is taken.
  if (count == 2 && CurrentLevelIndex == 0) return 1;
  int pick;
  do {
    pick = Random::Of(world()).Range(0, count - 1);
  } while (pick == CurrentLevelIndex);
  return pick;
}

// ---------------------------------------------------------------- controls

void LevelManagement::StartGame() {
  SendStart();
}

void LevelManagement::RestartLevel() {
  SetListenerEnabled(true);
  buildingSilently_ = false;
  SendRestart();
  SelectLevel(CurrentLevelIndex, false);
}

void LevelManagement::RestLevel() {
  Log::Info("Restart level - " + std::to_string(completedLevels));
}

void LevelManagement::PressStartGame() {
  Log::Info("Start level - " + std::to_string(completedLevels));
}

void LevelManagement::clearListAtIndex(int levelIndex) {
  Entry(levelIndex).LevelPrefab = nullptr;
}

void LevelManagement::NextLevel() {
  SendComplete();
  Prefs& prefs = Prefs::Of(world());
  if (!editorMode) prefs.SetInt(PREFS_KEY_LEVEL_ID, prefs.GetInt(PREFS_KEY_LEVEL_ID) + 1);
  Log::Info("Complete level - " + std::to_string(completedLevels));
  ++completedLevels;
  prefs.SetInt(PREFS_KEY_ALL_LEVELS, completedLevels);
  // Once every listed level is won, each next level is drawn from the whole list; a draw may
  // give the level just played.
  int count = int(Levels.size());
  int index = completedLevels > count ? Random::Of(world()).Range(0, count) : CurrentLevelIndex + 1;
  SelectLevel(index, false);
}

void LevelManagement::PrevLevel() {
  SelectLevel(CurrentLevelIndex - 1, true);
}

// ---------------------------------------------------------------- notification points

std::string LevelManagement::NotifiedLevel() const {
  return std::to_string(CurrentLevelCount());
}

void LevelManagement::SendStart() {
  (void)NotifiedLevel();
}

void LevelManagement::SendRestart() {
  (void)NotifiedLevel();
}

void LevelManagement::SendComplete() {
  (void)NotifiedLevel();
}

}  // namespace fw::game
