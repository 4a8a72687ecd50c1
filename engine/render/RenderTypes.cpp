// Registration of the render types.
#include "engine/render/RenderTypes.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh3D.h"

namespace fw {

// Adds the render components and the two asset types to the given registry, one call per type, so
// a new render type needs its own line here.
void RegisterRenderTypes(Registry& r) {
  r.Add<Camera>();
  r.Add<MeshRenderer>();
  r.Add<SkinnedMeshRenderer>();
  r.Add<Light>();
  r.Add<SceneLighting>();
  r.Add<ParticleEmitter>();
  r.Add<TextMesh3D>();
  r.Add<BlobShadow>();
  r.Add<MaterialAsset>();
  r.Add<SkyMaterial>();
}

}  // namespace fw
