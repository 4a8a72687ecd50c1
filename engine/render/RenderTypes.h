// Makes the render components and assets loadable from data by their type names.
#pragma once

#include "engine/core/TypeInfo.h"

namespace fw {

/// Camera, MeshRenderer, SkinnedMeshRenderer, Light, SceneLighting, ParticleEmitter,
/// TextMesh3D, and the assets MaterialAsset and SkyMaterial.
void RegisterRenderTypes(Registry& registry = Registry::Default());

}  // namespace fw
