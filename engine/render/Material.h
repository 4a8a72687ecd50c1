// Surface looks: a colour and a few switches, shared by the 3D renderers and the particles.
//
// Materials are plain values kept in each renderer's list, so reading and setting a colour at run
// time touches only that renderer (the enemy tint, the grey knocked-out look).
#pragma once

#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace fw {

/// How a surface is drawn.
struct Material {
  static constexpr const char* TypeName = "Material";
  /// Multiplies the mesh's vertex colours. Alpha below 1 only shows when `transparent` is set.
  Color color = Color::White();
  /// Drawn after the opaque surfaces, back to front, blended by alpha; writes no depth.
  bool transparent = false;
  /// Ignores the light (screens, sparks, the electric glow).
  bool unlit = false;
  /// Added light of the surface's own colour, 0..1 (a glowing panel at 0.6).
  float emission = 0;

  bool operator==(const Material&) const = default;

  static void Describe(TypeBuilder<Material>& t);
};

/// A material kept in assets/ and shared by reference ({"asset": "materials/dead"}), for
/// looks a component switches to at run time.
struct MaterialAsset : Asset {
  static constexpr const char* TypeName = "MaterialAsset";
  Color color = Color::White();
  bool transparent = false;
  bool unlit = false;
  float emission = 0;

  Material ToMaterial() const { return {color, transparent, unlit, emission}; }

  static void Describe(TypeBuilder<MaterialAsset>& t);
};

/// The level's sky: a vertical gradient seen wherever no surface is drawn. A level entry may
/// name one as an asset ({"asset": "skies/dusk"}); switching it is RenderSettings::SetSkybox.
struct SkyMaterial : Asset {
  static constexpr const char* TypeName = "SkyMaterial";
  /// Straight up.
  Color top{0.36f, 0.62f, 0.95f};
  /// At the horizon.
  Color horizon{0.86f, 0.93f, 1.0f};
  /// Straight down.
  Color bottom{0.96f, 0.86f, 0.78f};

  static void Describe(TypeBuilder<SkyMaterial>& t);
};

}  // namespace fw
