// The scene's light and look: a directional light component, and the render settings
// (ambient, fog, the sky material) that levels set and switch.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace fw {

/// A directional light shining along its object's forward (+Z).
class Light final : public Component {
 public:
  static constexpr const char* TypeName = "Light";
  Color color{1.0f, 0.96f, 0.88f};
  /// 0..2; 0.75 gives the soft daylight the rooms are made for.
  float intensity = 0.75f;

  static void Describe(TypeBuilder<Light>& t);
};

/// A world's render settings. One set per world, kept as levels come and go; the sky stays as
/// the last level set it.
struct RenderSettings {
  Color ambientSky{0.62f, 0.66f, 0.76f};
  Color ambientGround{0.48f, 0.42f, 0.40f};
  bool fog = true;
  Color fogColor{0.86f, 0.93f, 1.0f};
  float fogStart = 12, fogEnd = 60;
  /// The sky drawn behind everything. Never null.
  std::shared_ptr<const SkyMaterial> skybox = std::make_shared<SkyMaterial>();

  /// The settings of `world`, made with the built-in look on first use.
  static RenderSettings& Of(World& world);
  /// Makes `sky` the sky (null keeps the current one, as a level entry without a sky does).
  /// The fog takes the sky's horizon colour so far walls melt into it.
  void SetSkybox(std::shared_ptr<const SkyMaterial> sky);
  /// Back to the built-in look.
  void Reset() { *this = RenderSettings{}; }
};

/// Puts its values into the render settings when enabled (a level's look, in data).
class SceneLighting final : public Component {
 public:
  static constexpr const char* TypeName = "SceneLighting";
  Color ambientSky{0.62f, 0.66f, 0.76f};
  Color ambientGround{0.48f, 0.42f, 0.40f};
  bool fog = true;
  Color fogColor{0.86f, 0.93f, 1.0f};
  float fogStart = 12, fogEnd = 60;
  std::shared_ptr<const SkyMaterial> skybox;

  void OnEnable() override;

  static void Describe(TypeBuilder<SceneLighting>& t);
};

}  // namespace fw
