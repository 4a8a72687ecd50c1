// One frame as the renderer sees it: the camera, the light and the environment, the mesh
// parts to draw, the particles, the 3D texts, the debug lines, the interface and the overlay. Plain
// data, built by the render system each frame and handed to a backend (GL on the desktop, nothing
// headless).
#pragma once

#include <vector>

#include "engine/render/CameraMath.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/ui/DrawList.h"

namespace fw {

class FontAtlas;

/// The scene's light, ambient, fog and sky.
struct Environment {
  /// The direction the directional light travels, world space, unit length.
  Vec3 lightDirection = glm::normalize(Vec3(-0.35f, -0.8f, 0.5f));
  Color lightColor{1.0f, 0.96f, 0.88f};
  float lightIntensity = 0.75f;
  /// Ambient light from above and from below; normals between blend the two.
  Color ambientSky{0.62f, 0.66f, 0.76f};
  Color ambientGround{0.48f, 0.42f, 0.40f};
  bool fog = true;
  Color fogColor{0.86f, 0.93f, 1.0f};
  /// Linear fog from `fogStart` to `fogEnd` world units from the camera.
  float fogStart = 12, fogEnd = 60;
  SkyMaterial sky;
};

/// One part of a mesh with the material it is drawn with.
struct MeshDraw {
  MeshPtr mesh;
  int subMesh = 0;
  Mat4 model{1};
  Material material;
  /// Distance along the view axis, for sorting.
  float depth = 0;
};

/// A 3D text: glyph quads in the text's own plane (units of world length), drawn with the
/// font's distance atlas.
struct TextDraw {
  Mat4 model{1};
  std::vector<GlyphQuad> glyphs;
  const FontAtlas* atlas = nullptr;
  Color color = Color::White();
};

/// One end of a debug line segment, world space.
struct LineVertex {
  Vec3 position{0};
  Color color = Color::White();
};

struct RenderFrame {
  /// False when the scene has no enabled camera: only the sky colour and the interface show.
  bool hasCamera = false;
  CameraView camera;
  Environment environment;
  std::vector<MeshDraw> opaque;
  /// Back to front.
  std::vector<MeshDraw> transparent;
  std::vector<QuadVertex> particleVertices;
  std::vector<uint32_t> particleIndices;
  /// Soft dark discs on the floor (BlobShadow), flat quads drawn after the opaque parts,
  /// blended, with a depth offset towards the camera so the floor never shows through.
  std::vector<QuadVertex> shadowVertices;
  std::vector<uint32_t> shadowIndices;
  std::vector<TextDraw> texts;
  /// Debug segments (two vertices each), drawn after the scene with the depth test on, so
  /// walls hide them; GL_LINES, one pixel wide (all WebGL2 promises).
  std::vector<LineVertex> lines;
  /// The interface, drawn over the scene.
  DrawList interface;
  /// Debug text over the interface (the FPS counter), in screen pixels like the interface.
  DrawList overlay;
};

/// Something that draws frames (the GL renderer; tests use fakes).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws a whole frame into the current target of `width` x `height` pixels.
  virtual void Draw(const RenderFrame& frame, int width, int height) = 0;
};

}  // namespace fw
