// Render settings.
#include "engine/render/Lighting.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

RenderSettings& RenderSettings::Of(World& world) { return world.Service<RenderSettings>(); }

void RenderSettings::SetSkybox(std::shared_ptr<const SkyMaterial> sky) {
  if (!sky) return;
  skybox = std::move(sky);
  fogColor = skybox->horizon;
}

void SceneLighting::Describe(TypeBuilder<SceneLighting>& t) {
  t.Field("ambientSky", &SceneLighting::ambientSky)
      .Field("ambientGround", &SceneLighting::ambientGround)
      .Field("fog", &SceneLighting::fog)
      .Field("fogColor", &SceneLighting::fogColor)
      .Field("fogStart", &SceneLighting::fogStart)
      .Field("fogEnd", &SceneLighting::fogEnd)
      .Field("skybox", &SceneLighting::skybox);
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
  t.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

}  // namespace fw
