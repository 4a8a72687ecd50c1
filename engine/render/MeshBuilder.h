// Builds flat-shaded low-poly meshes from simple solids: boxes with bevelled edges, cylinders,
// cones, spheres. The procedural models of the game are written with it.
#pragma once

#include <string>

#include "engine/render/Mesh.h"

namespace fw {

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name);

  /// Starts a new part drawn with `look` (the renderer's material at this part's index
  /// replaces it). Solids added before any part go into an implicit white part.
  /// `slot` is the index in the renderer's list that colours this part (default: the part's
  /// own index); several meshes following one skeleton share one list through their slots.
  MeshBuilder& Part(const Material& look, int slot = -1);
  MeshBuilder& Part(const Color& color, int slot = -1) { return Part(Material{color}, slot); }

  /// Places the following solids: model-space pose applied to every point and normal.
  MeshBuilder& At(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                  const Vec3& scale = Vec3(1));
  MeshBuilder& At(const Mat4& m);
  const Mat4& pose() const { return pose_; }

  // ---- Solids, centred on the current pose's origin unless noted ----
  /// A box of `size`; `bevel` (world units, 0 for sharp) cuts its edges and corners, which
  /// catches the light like a toy.
  MeshBuilder& Box(const Vec3& center, const Vec3& size, float bevel = 0,
                   const Color& tint = Color::White());
  /// A cylinder or cone along +Y from y=0 to y=height; radii at bottom and top.
  MeshBuilder& Cylinder(float radiusBottom, float radiusTop, float height, int segments,
                        const Color& tint = Color::White(), bool caps = true);
  /// A low-poly ellipsoid of `radii` with `segments` around and `rings` from pole to pole.
  MeshBuilder& Sphere(const Vec3& center, const Vec3& radii, int segments = 8, int rings = 5,
                      const Color& tint = Color::White());
  /// A flat convex polygon (points in order, either winding); the normal faces `outward`.
  MeshBuilder& Polygon(const std::vector<Vec3>& points, const Vec3& outward,
                       const Color& tint = Color::White());
  /// One triangle facing away from `inside` (a point behind it).
  MeshBuilder& Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside,
                        const Color& tint = Color::White());
  MeshBuilder& Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inside,
                    const Color& tint = Color::White());

  /// The mesh, with bounds computed. The builder is empty afterwards.
  std::shared_ptr<Mesh> Finish();

 private:
  void EnsurePart();
  void Emit(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside, const Color& tint);

  std::shared_ptr<Mesh> mesh_;
  Mat4 pose_{1};
};

}  // namespace fw
