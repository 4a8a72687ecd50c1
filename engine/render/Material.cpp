// How surface looks are written in data.
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

namespace fw {

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color)
      .Field("transparent", &Material::transparent)
      .Field("unlit", &Material::unlit)
      .Field("emission", &Material::emission);
}

void MaterialAsset::Describe(TypeBuilder<MaterialAsset>& t) {
  t.Field("color", &MaterialAsset::color)
      .Field("transparent", &MaterialAsset::transparent)
      .Field("unlit", &MaterialAsset::unlit)
      .Field("emission", &MaterialAsset::emission);
}

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
  t.Field("top", &SkyMaterial::top)
      .Field("horizon", &SkyMaterial::horizon)
      .Field("bottom", &SkyMaterial::bottom);
}

}  // namespace fw
