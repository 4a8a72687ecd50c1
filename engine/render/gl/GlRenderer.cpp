// GLES 3.0 drawing. Shaders are written once in "#version 300 es" and get their first line
// swapped for "#version 330 core" on a desktop context. Meshes are uploaded on first sight and
// dropped once nobody holds them; the interface and particles stream through one buffer each.
#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace fw {
namespace {

// Draws a finished RenderFrame in a fixed order: sky, opaque parts, floor shadows, transparent
// parts, particles, 3D texts, debug lines, then the interface and the overlay. The constructor
// builds the programs and vertex layouts once; each Draw() then refills the stream buffers and
// uploads meshes it has not met before. Impl holds the GL objects, the mesh cache and the one
// atlas texture that texts, interface and overlay share. The passes lean on GL state left by the
// pass before, so moving one means checking depth, blend, cull and program settings. The same GL
// context must be current from construction to destruction.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// Soft toy lighting: a wrapped diffuse term so shadowed sides stay readable, a two-colour
// ambient (sky above, warm floor bounce below), a faint rim, then linear fog.
const char* kMeshFs = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec4 uFog;      // start, end, on, unused
uniform vec3 uFogColor;
uniform vec2 uSurface;  // unlit, emission
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb * uColor.rgb;
  float ndl = dot(n, -uLightDir);
  float wrap = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 lit = base * (amb + uLightColor * wrap);
  vec3 v = normalize(uCamPos - vWorld);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0) * 0.12;
  lit += rim * uAmbSky;
  lit = mix(lit, base, uSurface.x) + base * uSurface.y;
  float d = length(vWorld - uCamPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
  fragColor = vec4(mix(lit, uFogColor, f), vColor.a * uColor.a);
}
)";

// The triangle arrives in clip space already, so no matrix is applied. Draw() turns the depth test
// off for it, which also stops depth writes, so the meshes that follow meet a clean depth buffer.
const char* kSkyVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
  vNdc = aPos;
  gl_Position = vec4(aPos, 0.9999, 1.0);
}
)";

// Each pixel is taken back to the near and the far plane; the line between the two points is the
// view ray, so the camera's position drops out. The ray's height picks the colour: 1 is straight
// up, 0 the horizon, -1 straight down. Powers below one make the colour leave the horizon fast: at
// t = 0.25 the mix is already about 47% top colour.
const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = dir.y;
  vec3 c = t > 0.0 ? mix(uHorizon, uTop, pow(t, 0.55)) : mix(uHorizon, uBottom, pow(-t, 0.45));
  fragColor = vec4(c, 1.0);
}
)";

// Shared by the particle and the shadow programs. Positions come in world space, so there is no
// model matrix, and the three locations must match the QuadVertex layout set up in the
// constructor.
const char* kQuadVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Particles: a soft round dot from the quad's uv (no texture needed).
const char* kQuadFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv - vec2(0.5)) * 2.0;
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Floor shadows: a soft dark disc from the quad's uv, darkest in the middle and gone at the rim.
const char* kShadowFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv - vec2(0.5)) * 2.0;
  float a = 1.0 - smoothstep(0.35, 1.0, r);
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Debug lines: flat colour, no light or fog, so they read the same at any distance. Each end
// is pulled 3 cm towards the camera: a path drawn on the floor shows instead of fighting the
// floor's depth, while a wall in front still hides it.
const char* kLineVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec4 vColor;
void main() {
  vColor = aColor;
  vec3 toCam = uCamPos - aPos;
  float d = length(toCam);
  vec3 p = d > 0.06 ? aPos + toCam * (0.03 / d) : aPos;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kLineFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The interface: each item is one quad that knows its shape; coverage comes from a distance
// to the shape's edge (antialiased over a pixel) and the image fill test, which matches
// ui::FillCovers.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;    // kind, radius, thickness, fill method
layout(location = 5) in vec4 aFill;     // amount, origin, clockwise, unused
layout(location = 6) in vec4 aFillRect; // min x, min y, max x, max y
layout(location = 7) in vec2 aUv;
uniform mat4 uMatrix;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vFillRect;
out vec2 vUv;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  vFillRect = aFillRect;
  vUv = aUv;
  gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

// Kinds 0 to 4 yield a signed distance in pixels, negative inside, and alpha is 0.5 - d clamped: d
// = -0.5 is solid, 0 is half, 0.5 is gone. Kind 5 reads the distance from the atlas, where 0.5 is
// the glyph's edge; kind 6 grows from a clear centre to dark corners. The fill test works on
// window pixels, so it only fits quads laid out in those. Its radial case measures from the
// origin's angle: origin 0, amount 0.25 and not clockwise covers the quarter from straight down
// round to the right.
const char* kUiFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vFillRect;
in vec2 vUv;
uniform sampler2D uAtlas;
uniform float uUseFill;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdEllipse(vec2 p, vec2 h) {
  // Close to a true distance near the outline, which is all the edge blend needs.
  float k = length(p / h);
  vec2 g = p / (h * h);
  float lg = length(g);
  return lg > 0.0 ? (k - 1.0) * k / lg : -min(h.x, h.y);
}
float sdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
bool fillCovers(vec2 p) {
  int method = int(vShape.w + 0.5);
  float amount = vFill.x;
  if (method == 0 || amount >= 1.0) return true;
  if (amount <= 0.0) return false;
  int origin = int(vFill.y + 0.5);
  vec2 mn = vFillRect.xy, mx = vFillRect.zw, size = mx - mn;
  if (method == 1) return origin == 1 ? p.x >= mx.x - amount * size.x : p.x <= mn.x + amount * size.x;
  if (method == 2) return origin == 1 ? p.y >= mx.y - amount * size.y : p.y <= mn.y + amount * size.y;
  if (size.x <= 0.0 || size.y <= 0.0) return false;
  vec2 d = (p - (mn + mx) * 0.5) / size;
  if (d.x == 0.0 && d.y == 0.0) return true;
  float start = origin == 0 ? -90.0 : origin == 1 ? 0.0 : origin == 2 ? 90.0 : 180.0;
  float angle = degrees(atan(d.y, d.x));
  float swept = vFill.z > 0.5 ? start - angle : angle - start;
  swept = mod(swept, 360.0);
  return swept <= amount * 360.0;
}
void main() {
  int kind = int(vShape.x + 0.5);
  float alpha;
  vec3 rgb = vColor.rgb;
  if (kind == 5) {
    float dist = texture(uAtlas, vUv).r;
    float w = max(fwidth(dist) * 0.75, 0.004);
    alpha = smoothstep(0.5 - w, 0.5 + w, dist);
    if (vShape.y > 0.5) {
      // A dark rim about three atlas texels wide: light captions read on pale walls.
      float rim = smoothstep(0.22 - w, 0.22 + w, dist);
      rgb = mix(vec3(0.07, 0.05, 0.12), vColor.rgb, alpha);
      alpha = max(alpha, rim * 0.92);
    }
  } else if (kind == 6) {
    vec2 q = vLocal / max(vHalf, vec2(1.0));
    float r = length(q * vec2(1.0, 0.85));
    alpha = smoothstep(0.45, 1.15, r);
    alpha = alpha * alpha * (3.0 - 2.0 * alpha);
  } else {
    float d;
    if (kind == 0) d = sdBox(vLocal, vHalf);
    else if (kind == 1) {
      float r = min(vShape.y, min(vHalf.x, vHalf.y));
      d = sdBox(vLocal, vHalf - vec2(r)) - r;
    } else if (kind == 2) d = sdEllipse(vLocal, vHalf);
    else if (kind == 3) {
      float outer = sdEllipse(vLocal, vHalf);
      vec2 ih = max(vHalf - vec2(vShape.z), vec2(0.5));
      d = max(outer, -sdEllipse(vLocal, ih));
    } else d = sdTriangle(vLocal, vec2(-vHalf.x, -vHalf.y), vec2(-vHalf.x, vHalf.y), vec2(vHalf.x, 0.0));
    alpha = clamp(0.5 - d, 0.0, 1.0);
  }
  if (uUseFill > 0.5 && !fillCovers(gl_FragCoord.xy)) discard;
  if (alpha <= 0.0) discard;
  fragColor = vec4(rgb, vColor.a * alpha);
}
)";

// One corner of an interface or text quad. local is the corner's offset from the centre before
// rotation and includes the edge margin, while half is the shape's true half size without it. The
// constructor's attribute table and the locations in kUiVs must follow any change made here.
struct UiVertex {
  Vec2 pos, local, half;
  Vec4 color, shape, fill, fillRect;
  Vec2 uv;
};

// src is a copy, so its first line can be swapped for desktop GL; the replacement stops before the
// newline, which means "#version" has to stand on the very first line of each source. A failed
// compile is logged and the shader is returned all the same, for the caller to delete.
GLuint Compile(GLenum type, std::string src, bool gles) {
  if (!gles) src.replace(0, src.find('\n'), "#version 330 core");
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Warning(std::string("render: shader did not compile: ") + log);
  }
  return s;
}

// A linked program and a cache of its uniform locations. It has no destructor of its own; the
// renderer's destructor deletes the id.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  void Build(const char* vs, const char* fs, bool gles) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, gles), f = Compile(GL_FRAGMENT_SHADER, fs, gles);
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      Log::Warning(std::string("render: shader did not link: ") + log);
    }
    // Attached shaders are only marked for deletion here and live on until the program itself is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
  }
  // Asks GL once per name and remembers the answer. A name the program does not use is remembered
  // as -1, which the glUniform calls silently ignore.
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = glGetUniformLocation(id, name);
  }
};

// GL objects for one mesh. The weak pointer lets the mesh die while it is cached, and its expiry
// is what tells DropUnused() to free the buffers. Copies share the same GL names, so destroying
// one frees nothing.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::weak_ptr<const Mesh> owner;
};

// Buffers whose whole content is replaced at each use, with the vertex layout recorded once in the
// vertex array.
struct Stream {
  GLuint vao = 0, vbo = 0, ebo = 0;
};

/// Uploads this frame's quads into `s` and draws them as triangles in one call.
void DrawStreamed(const Stream& s, const std::vector<QuadVertex>& vertices,
                  const std::vector<uint32_t>& indices) {
  // The caller has set the program, its uniforms and the blend state. Giving the buffer a whole
  // new store lets the driver keep the old one for draws still under way instead of waiting for
  // them.
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
}

// Alpha is left out, since the uniforms set through this are vec3.
void SetColor3(GLint loc, const Color& c) {
  glUniform3f(loc, c.r, c.g, c.b);
}

}  // namespace

// The renderer's GL objects and what it remembers between frames. Members hold plain GL names, so
// whatever is created here must also be released in the renderer's destructor.
struct GlRenderer::Impl {
  bool gles;
  Program mesh, sky, quad, shadow, ui, line;
  GLuint skyVao = 0, skyVbo = 0;
  Stream particles, shadows, uiStream, lines;
  GLuint atlasTex = 0;
  // Which atlas, at which version, atlasTex now holds. Both must be updated with every upload; the
  // starting values match no atlas, so the first one used is uploaded.
  const FontAtlas* atlasSeen = nullptr;
  int atlasVersion = -1;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  long long frame = 0;

  // Returns the cached buffers for the mesh's id, creating them on first sight. Vertices and
  // indices are read only that once, so a later change under the same id does not reach the GPU. A
  // fresh upload leaves no vertex array bound, so the caller has to bind the result afterwards.
  GpuMesh& Upload(const MeshPtr& m) {
    auto it = meshes.find(m->id());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    g.owner = m;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m->vertices.size() * sizeof(Vertex)),
                 m->vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it must be made while g.vao is
    // bound and must not be undone before the vertex array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * 4), m->indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    glBindVertexArray(0);
    return meshes[m->id()] = g;
  }

  // Frees the buffers of meshes that nobody holds any more. erase() returns the next entry, so the
  // iterator is advanced by hand only when nothing was removed.
  void DropUnused() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Only makes the names; the caller still has to bind them and describe the vertex layout.
  static void MakeStream(Stream& s) {
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ebo);
  }
};

// Needs a current GL context. gles tells whether the shaders keep their ES version line or get the
// desktop one.
GlRenderer::GlRenderer(bool gles) : impl_(std::make_unique<Impl>()) {
  auto& m = *impl_;
  m.gles = gles;
  m.mesh.Build(kMeshVs, kMeshFs, gles);
  m.sky.Build(kSkyVs, kSkyFs, gles);
  m.quad.Build(kQuadVs, kQuadFs, gles);
  m.shadow.Build(kQuadVs, kShadowFs, gles);
  m.ui.Build(kUiVs, kUiFs, gles);
  m.line.Build(kLineVs, kLineFs, gles);

  // One oversized triangle covers the screen without a seam along a diagonal: its long side runs
  // along x + y = 2 and so just touches the corner (1, 1).
  const float tri[] = {-1, -1, 3, -1, -1, 3};
  glGenVertexArrays(1, &m.skyVao);
  glGenBuffers(1, &m.skyVbo);
  glBindVertexArray(m.skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.skyVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  // Both streams carry QuadVertex. With the layout and the index buffer recorded in each vertex
  // array, DrawStreamed() only has to bind and fill.
  for (Stream* s : {&m.particles, &m.shadows}) {
    Impl::MakeStream(*s);
    glBindVertexArray(s->vao);
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          (void*)offsetof(QuadVertex, color));
  }

  // Lines are drawn straight from the vertex buffer, two vertices a segment, so no index buffer is
  // bound here.
  Impl::MakeStream(m.lines);
  glBindVertexArray(m.lines.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.lines.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        (void*)offsetof(LineVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        (void*)offsetof(LineVertex, color));

  Impl::MakeStream(m.uiStream);
  glBindVertexArray(m.uiStream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiStream.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiStream.ebo);
  // Number of floats and byte offset for each attribute; the row's position is the location in
  // kUiVs, so rows and shader must keep the same order.
  struct A {
    int n;
    size_t off;
  } attrs[] = {{2, offsetof(UiVertex, pos)},      {2, offsetof(UiVertex, local)},
               {2, offsetof(UiVertex, half)},     {4, offsetof(UiVertex, color)},
               {4, offsetof(UiVertex, shape)},    {4, offsetof(UiVertex, fill)},
               {4, offsetof(UiVertex, fillRect)}, {2, offsetof(UiVertex, uv)}};
  for (GLuint i = 0; i < 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].n, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)attrs[i].off);
  }
  glBindVertexArray(0);

  glGenTextures(1, &m.atlasTex);
  glBindTexture(GL_TEXTURE_2D, m.atlasTex);
  // A single zero pixel stands in until an atlas is uploaded. Distance 0 lies outside every glyph,
  // so text sampled from it is discarded.
  const uint8_t zero = 0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
  // The default minifying filter expects mipmaps, and without them the texture would count as
  // incomplete; linear filtering needs none and also smooths the stored distances.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The context must still be current. Cached meshes are released here whether or not somebody still
// holds them; only their GL copies go, not the Mesh objects.
GlRenderer::~GlRenderer() {
  auto& m = *impl_;
  for (auto& [id, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (Stream* s : {&m.particles, &m.shadows, &m.uiStream, &m.lines}) {
    glDeleteVertexArrays(1, &s->vao);
    glDeleteBuffers(1, &s->vbo);
    glDeleteBuffers(1, &s->ebo);
  }
  glDeleteVertexArrays(1, &m.skyVao);
  glDeleteBuffers(1, &m.skyVbo);
  glDeleteTextures(1, &m.atlasTex);
  for (Program* p : {&m.mesh, &m.sky, &m.quad, &m.shadow, &m.ui, &m.line}) glDeleteProgram(p->id);
}

namespace {

// Interface items become quads (glyphs one each), with the shape data every corner repeats.
void AppendItem(const DrawItem& item, std::vector<UiVertex>& v, std::vector<uint32_t>& idx) {
  // Indexed by the shape's enum value, so the order of DrawShape has to agree with the kinds
  // tested in kUiFs.
  static constexpr float kShape[] = {0, 1, 2, 3, 4, 5, 6};
  Vec4 color = item.color.ToVec4();
  // Packed in the order kUiFs reads it: amount, origin, clockwise flag.
  Vec4 fill(item.fillAmount, float(item.fillOrigin), item.fillClockwise ? 1.0f : 0.0f, 0);
  Vec4 fillRect(item.fillRect.min, item.fillRect.max);
  float method = float(int(item.fillMethod));
  auto quad = [&](Vec2 c, Vec2 half, float rotation, Vec4 shape, Vec2 uv0, Vec2 uv1) {
    // One and a half pixels of margin for the blended edge.
    Vec2 m = shape.x == 5 ? Vec2(0) : Vec2(1.5f);
    // The angle is in degrees and turns counterclockwise with y up. Only the position is rotated;
    // local keeps the shape's own axes, so the distance tests need not know about the rotation.
    float a = rotation * math::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    // Taken before the corners are pushed, so the indices below point at this quad's own four
    // vertices.
    auto base = uint32_t(v.size());
    Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& k : corners) {
      // With half = 10 and the 1.5 margin the corner lies at 11.5. The shader still gets 10 as the
      // edge, so the blend that ends at 10.5 is not cut off by the quad.
      Vec2 local = k * (half + m);
      Vec2 p = c + Vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
      Vec2 t = (k + 1.0f) * 0.5f;
      v.push_back({p, local, half, color, shape, fill, fillRect, glm::mix(uv0, uv1, t)});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  if (item.shape == DrawShape::Glyphs) {
    for (auto& g : item.glyphs)
      // Atlas rows run top down (v = 0 at the glyph's top), the screen bottom up.
      quad(g.screen.center(), g.screen.size() * 0.5f, 0, Vec4(5, item.outline, 0, method),
           {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y});
    return;
  }
  // The same slot that carries the outline flag for glyphs carries the corner radius here; the uv
  // is unused by these shapes and stays 0.
  quad(item.rect.center(), item.rect.size() * 0.5f, item.rotation,
       Vec4(kShape[int(item.shape)], item.radius, item.thickness, method), Vec2(0), Vec2(0));
}

}  // namespace

// Draws f into the framebuffer now bound; width and height are its size in pixels. Atlases are
// reached through pointers in the frame, so they must stay alive during the call.
void GlRenderer::Draw(const RenderFrame& f, int width, int height) {
  auto& m = *impl_;
  drawCalls_ = 0;
  if (++m.frame % 120 == 0) m.DropUnused();
  glViewport(0, 0, width, height);
  // glClear obeys the scissor box and the write masks, so anything left set by earlier drawing
  // would keep old colour or depth in place.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Environment& env = f.environment;
  // The horizon colour is what shows where no sky is drawn: around a camera view smaller than the
  // window, or everywhere when there is no camera.
  glClearColor(env.sky.horizon.r, env.sky.horizon.g, env.sky.horizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (f.hasCamera) {
    CameraView cam = f.camera;
    // The copy gets the real framebuffer size before its matrix is computed, so the projection and
    // the viewport fit the window being drawn to.
    cam.screenSize = Vec2(float(width), float(height));
    Mat4 vp = cam.ViewProjection();
    // The scene keeps to the camera's part of the screen (below an ad strip, say); the
    // interface, after it, has the whole screen again.
    IVec2 lo = IVec2(glm::round(cam.viewOrigin()));
    // Rounding both edges, not origin and size, lets neighbouring areas meet exactly: origin 10.4
    // and size 20.4 give edges 10 and 31, so 21 pixels. A view that rounds to nothing still gets
    // one pixel.
    IVec2 hi = IVec2(glm::round(cam.viewOrigin() + cam.viewSize()));
    glViewport(lo.x, lo.y, std::max(1, hi.x - lo.x), std::max(1, hi.y - lo.y));

    // Sky behind everything.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(m.sky.id);
    glUniformMatrix4fv(m.sky.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
    SetColor3(m.sky.U("uTop"), env.sky.top);
    SetColor3(m.sky.U("uHorizon"), env.sky.horizon);
    SetColor3(m.sky.U("uBottom"), env.sky.bottom);
    glBindVertexArray(m.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;

    // Meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(m.mesh.id);
    glUniformMatrix4fv(m.mesh.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    Vec3 ld = glm::normalize(env.lightDirection);
    glUniform3f(m.mesh.U("uLightDir"), ld.x, ld.y, ld.z);
    Color lc = env.lightColor;
    // The intensity is multiplied in here, so 0, as set when no light is enabled, removes the
    // direct light altogether.
    glUniform3f(m.mesh.U("uLightColor"), lc.r * env.lightIntensity, lc.g * env.lightIntensity,
                lc.b * env.lightIntensity);
    SetColor3(m.mesh.U("uAmbSky"), env.ambientSky);
    SetColor3(m.mesh.U("uAmbGround"), env.ambientGround);
    glUniform3f(m.mesh.U("uCamPos"), cam.position.x, cam.position.y, cam.position.z);
    // The third value switches fog by multiplying its amount. With start 20 and end 60, a point 40
    // away is half fog colour.
    glUniform4f(m.mesh.U("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0);
    SetColor3(m.mesh.U("uFogColor"), env.fogColor);
    // Looked up once, as U() builds a string and searches the map on each call, too much to repeat
    // for every part.
    GLint uModel = m.mesh.U("uModel"), uNormal = m.mesh.U("uNormalMat"),
          uColor = m.mesh.U("uColor"), uSurface = m.mesh.U("uSurface");
    auto drawList = [&](const std::vector<MeshDraw>& list) {
      // Tracks the mesh whose vertex array is bound, so parts of one mesh in a row bind it once.
      // Starting from 0 relies on no mesh having the id 0.
      uint64_t bound = 0;
      for (auto& d : list) {
        GpuMesh& g = m.Upload(d.mesh);
        if (d.mesh->id() != bound) {
          glBindVertexArray(g.vao);
          bound = d.mesh->id();
        }
        // A mirrored transform turns the winding over.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CCW : GL_CW);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        // The inverse transpose keeps normals square to their surface under uneven scale. Stretch
        // x by 2: the slope (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5,
        // 1, 0), still perpendicular, where the plain matrix would give (2, 1, 0). The length
        // changes, so the shader normalizes.
        glm::mat3 nm = glm::inverseTranspose(glm::mat3(d.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
        const Color& c = d.material.color;
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        glUniform2f(uSurface, d.material.unlit ? 1.0f : 0.0f, d.material.emission);
        const SubMesh& part = d.mesh->subMeshes[size_t(d.subMesh)];
        // The last argument is a byte offset into the index buffer: with 4-byte indices,
        // firstIndex 36 starts at byte 144.
        glDrawElements(GL_TRIANGLES, GLsizei(part.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(part.firstIndex) * 4));
        ++drawCalls_;
      }
    };
    glDisable(GL_BLEND);
    drawList(f.opaque);
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha adds up coverage: 0.5 over an empty 0 gives 0.5, where
    // using source alpha for both would give 0.25, and over a solid 1 it stays 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // From here see-through things are tested against the opaque scene but leave no depth, so they
    // cannot cut holes in each other; their far-to-near order does the rest.
    glDepthMask(GL_FALSE);
    // Floor shadows over the opaque scene and under what is see-through. Lifted a centimetre
    // and pulled towards the camera in depth, so the floor below never wins a pixel back.
    if (!f.shadowIndices.empty()) {
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
      glUseProgram(m.shadow.id);
      glUniformMatrix4fv(m.shadow.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
      DrawStreamed(m.shadows, f.shadowVertices, f.shadowIndices);
      ++drawCalls_;
      glDisable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_CULL_FACE);
      // drawList sets uniforms by locations of the mesh program, so that program must be current
      // again. Its view, light and fog values are kept from before and need not be sent twice.
      glUseProgram(m.mesh.id);
    }
    drawList(f.transparent);
    // The last part drawn may have been a mirrored one, which leaves the winding reversed.
    glFrontFace(GL_CW);

    // Particles, blended over the scene, tested against it but not hiding each other.
    glDisable(GL_CULL_FACE);
    if (!f.particleIndices.empty()) {
      glUseProgram(m.quad.id);
      glUniformMatrix4fv(m.quad.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
      DrawStreamed(m.particles, f.particleVertices, f.particleIndices);
      ++drawCalls_;
    }
    // Texts do write depth. The shader discards pixels without coverage, so only the glyphs
    // themselves leave a mark, not their whole quads.
    glDepthMask(GL_TRUE);

    // 3D texts through the interface shader, in world space.
    for (auto& t : f.texts) {
      if (!t.atlas) continue;
      DrawItem item;
      item.shape = DrawShape::Glyphs;
      item.glyphs = t.glyphs;
      item.color = t.color;
      DrawList list;
      list.items.push_back(std::move(item));
      list.atlas = t.atlas;
      std::vector<UiVertex> v;
      std::vector<uint32_t> idx;
      // The glyphs are in layout units, which t.model brings to world size: TextMesh3D lays out at
      // 64 units a line, so a characterSize of 0.25 scales by about 0.0039.
      AppendItem(list.items[0], v, idx);
      Mat4 mvp = vp * t.model;
      glUseProgram(m.ui.id);
      glUniformMatrix4fv(m.ui.U("uMatrix"), 1, GL_FALSE, glm::value_ptr(mvp));
      // The fill test compares window pixels, which mean nothing for a quad placed in the world,
      // so it is switched off.
      glUniform1f(m.ui.U("uUseFill"), 0);
      glUniform1i(m.ui.U("uAtlas"), 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, m.atlasTex);
      // Texts, interface and overlay share one texture, so it is filled again only when the atlas
      // or its version differs from what it holds. Alternating between two atlases would upload at
      // every switch.
      if (t.atlas != m.atlasSeen || t.atlas->version != m.atlasVersion) {
        // Atlas rows are one byte a pixel; with GL's default alignment of 4, a width not divisible
        // by 4 would be read skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.atlas->width, t.atlas->height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, t.atlas->pixels.data());
        m.atlasSeen = t.atlas;
        m.atlasVersion = t.atlas->version;
      }
      glBindVertexArray(m.uiStream.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.uiStream.vbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(UiVertex)), v.data(),
                   GL_STREAM_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiStream.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
      ++drawCalls_;
    }

    // Debug lines over the scene, hidden by what stands in front of them.
    if (!f.lines.empty()) {
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      // Without blending a line's alpha has no effect on its colour on screen.
      glDisable(GL_BLEND);
      glUseProgram(m.line.id);
      glUniformMatrix4fv(m.line.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
      glUniform3f(m.line.U("uCamPos"), cam.position.x, cam.position.y, cam.position.z);
      glBindVertexArray(m.lines.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.lines.vbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(f.lines.size() * sizeof(LineVertex)), f.lines.data(),
                   GL_STREAM_DRAW);
      // Rounds down to whole segments: 5 vertices draw 4.
      glDrawArrays(GL_LINES, 0, GLsizei(f.lines.size() / 2 * 2));
      glDepthMask(GL_TRUE);
      ++drawCalls_;
    }
  }

  // Back to the whole window after the camera's part of it.
  glViewport(0, 0, width, height);
  // The interface over everything, in list order, then the debug overlay over that.
  for (const DrawList* list : {&f.interface, &f.overlay}) {
    const DrawList& ui = *list;
    if (ui.items.empty()) continue;
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    // All items of a list go into one buffer and one draw call. Triangles are drawn in index
    // order, so a later item blends over an earlier one.
    for (auto& item : ui.items) AppendItem(item, v, idx);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.ui.id);
    // Interface units are window pixels with the origin at the bottom left, the same as
    // gl_FragCoord, which the fill test relies on. At width 800, x = 400 lands in the middle.
    Mat4 ortho = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    glUniformMatrix4fv(m.ui.U("uMatrix"), 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1f(m.ui.U("uUseFill"), 1);
    glUniform1i(m.ui.U("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.atlasTex);
    // An atlas without pixels yet is not recorded as seen, so it is uploaded on a later frame,
    // once it has some.
    if (ui.atlas && (ui.atlas != m.atlasSeen || ui.atlas->version != m.atlasVersion) &&
        !ui.atlas->pixels.empty()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ui.atlas->width, ui.atlas->height, 0, GL_RED,
                   GL_UNSIGNED_BYTE, ui.atlas->pixels.data());
      m.atlasSeen = ui.atlas;
      m.atlasVersion = ui.atlas->version;
    }
    glBindVertexArray(m.uiStream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiStream.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(UiVertex)), v.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiStream.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  // With no vertex array bound, index buffers bound by later code cannot change the ones recorded
  // here.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Returns RGBA rows starting from the bottom one. It reads the framebuffer as it stands, so call
// it after Draw() and before the window swaps its buffers, when the back buffer's content becomes
// undefined.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  // Widened before multiplying, so a large picture does not overflow int.
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // The framebuffer may keep alpha from blending; a screenshot is opaque.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

}  // namespace fw
