// Render settings.
#include "engine/render/Lighting.h"

#include "engine/core/World.h"

namespace fw {

// Holds a world's look, which enabling a SceneLighting overwrites.
RenderSettings& RenderSettings::Of(World& world) { return world.Service<RenderSettings>(); }

void RenderSettings::SetSkybox(std::shared_ptr<const SkyMaterial> sky) {
  if (!sky) return;
  skybox = std::move(sky);
  fogColor = skybox->horizon;
}

void SceneLighting::OnEnable() {
  auto& s = RenderSettings::Of(world());
  s.ambientSky = ambientSky;
  s.ambientGround = ambientGround;
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStart = fogStart;
  s.fogEnd = fogEnd;
  // Set directly, not through SetSkybox, which would replace the fogColor just copied with the
  // sky's horizon.
  if (skybox) {
    s.skybox = skybox;
  }
}

}  // namespace fw
