// How surface looks are written in data.
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

namespace fw {

// Ties the names used in data to the members of the surface and sky types. Material and
// MaterialAsset register the same four names, so a look is written alike in place or as a shared
// asset.
void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color, "Multiplies the mesh's vertex colours")
      .Field("transparent", &Material::transparent,
             "Drawn after the opaque surfaces, back to front, blended by alpha")
      .Field("unlit", &Material::unlit, "Ignores the light (screens, sparks, the electric glow)")
      .Field("emission", &Material::emission,
             "Added light of the surface's own colour, 0..1 (a glowing panel at 0.6)");
}

// ToMaterial passes these members on by position, so their order must match Material's; swapping
// the two bools there would still compile.
void MaterialAsset::Describe(TypeBuilder<MaterialAsset>& t) {
  t.Field("color", &MaterialAsset::color, "The surface's colour")
      .Field("transparent", &MaterialAsset::transparent,
             "Drawn blended by its colour's alpha, after the solid surfaces")
      .Field("unlit", &MaterialAsset::unlit, "Shown in its own colour, without light or shade")
      .Field("emission", &MaterialAsset::emission, "Light of its own, added to the lit colour");
}

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
  t.Field("top", &SkyMaterial::top, "The sky's colour overhead")
      .Field("horizon", &SkyMaterial::horizon, "The sky's colour at the horizon (the fog takes it)")
      .Field("bottom", &SkyMaterial::bottom, "The sky's colour below the horizon");
}

}  // namespace fw
