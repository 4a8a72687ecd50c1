// One entry of the level list: a level template and the sky it is played under.
#pragma once

#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/core/TemplateRef.h"
#include "engine/render/Material.h"

namespace fw::game {

struct Level {
  static constexpr const char* TypeName = "Level";
  /// The level template ({"template": "levels/Level01"}); may be empty. Read from its file
  /// when the level is first built, so the start reads none of the levels not played.
  TemplateRef LevelPrefab;
  /// The sky while this level is built; empty keeps the sky of the level before.
  std::shared_ptr<const SkyMaterial> SkyboxMaterial;

  static void Describe(TypeBuilder<Level>& t);
};

}  // namespace fw::game
