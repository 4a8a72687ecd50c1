// How a level entry is written in the level list.
#include "game/levels/Level.h"

#include "engine/core/Fields.h"

namespace fw::game {

void Level::Describe(TypeBuilder<Level>& t) {
  t.Field("LevelPrefab", &Level::LevelPrefab,
          "The level template ({\"template\": \"levels/Level01\"})")
      .Field("SkyboxMaterial", &Level::SkyboxMaterial, "The sky while this level is built");
}

}  // namespace fw::game
