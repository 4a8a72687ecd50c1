// Render settings.
#include "engine/render/Lighting.h"

namespace fw {

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

void RenderSettings::SetSkybox(std::shared_ptr<const SkyMaterial> sky) {
  if (!sky) return;
  auto& s = Current();
  s.skybox = std::move(sky);
  s.fogColor = s.skybox->horizon;
}

void RenderSettings::Reset() {
  Current() = RenderSettings{};
}

void SceneLighting::OnEnable() {
  auto& s = RenderSettings::Current();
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

}  // namespace fw
