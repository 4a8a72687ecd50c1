// Render settings.
#include "engine/render/Lighting.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

// Keeps one set of render settings per world and lets level data overwrite it. Enabling a
// SceneLighting copies its values into the set that RenderSettings::Of returns. Nothing is put
// back on disable, and later edits to the component reach the settings only when it is enabled
// again.
RenderSettings& RenderSettings::Of(World& world) {
  return world.Service<RenderSettings>();
}

void RenderSettings::SetSkybox(std::shared_ptr<const SkyMaterial> sky) {
  if (!sky) return;
  skybox = std::move(sky);
  // Read through the member, because the move above has emptied `sky`. The colour is copied once,
  // so a later change to fogColor stands until the next call.
  fogColor = skybox->horizon;
}

void SceneLighting::Describe(TypeBuilder<SceneLighting>& t) {
  t.Field("ambientSky", &SceneLighting::ambientSky, "Ambient light from above")
      .Field("ambientGround", &SceneLighting::ambientGround, "Ambient light from below")
      .Field("fog", &SceneLighting::fog, "Far things fade into the fog colour")
      .Field("fogColor", &SceneLighting::fogColor,
             "The fog's colour (a sky gives its horizon colour instead)")
      .Field("fogStart", &SceneLighting::fogStart, "Distance from the eye where the fog starts")
      .Field("fogEnd", &SceneLighting::fogEnd, "Distance from the eye where the fog is whole")
      .Field("skybox", &SceneLighting::skybox,
             "The sky drawn behind everything (a SkyMaterial asset); none keeps the current one");
}

void SceneLighting::OnEnable() {
  auto& s = RenderSettings::Of(world());
  s.ambientSky = ambientSky;
  s.ambientGround = ambientGround;
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStart = fogStart;
  s.fogEnd = fogEnd;
  if (skybox) {
    s.skybox = skybox;
  }
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color, "The light's colour")
      .Field("intensity", &Light::intensity, "0..2");
}

}  // namespace fw
