// Particle looks and simulation.
#include "engine/render/Particles.h"

#include <algorithm>
#include <map>

namespace fw {

namespace particles {
namespace {
std::map<std::string, ParticleSettings, std::less<>>& Looks() {
  static std::map<std::string, ParticleSettings, std::less<>> looks;
  return looks;
}
}  // namespace

void AddLook(std::string name, const ParticleSettings& settings) {
  Looks()[std::move(name)] = settings;
}

// The pointer stays valid when other looks are added, since map nodes do not move. Replacing this
// look changes the settings behind it in place.
const ParticleSettings* FindLook(std::string_view name) {
  auto it = Looks().find(name);
  return it == Looks().end() ? nullptr : &it->second;
}

std::vector<std::string> LookNames() {
  std::vector<std::string> out;
  for (auto& [name, settings] : Looks()) out.push_back(name);
  return out;
}
}  // namespace particles

// The state must not be 0, since xorshift would then return 0 for ever; Seed turns 0 into 1 for
// this reason.
float ParticleSimulation::Random01() {
  // xorshift32: tiny, and private to the effect.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result reaches 0 but stays below 1.
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSimulation::Play(const Mat4& pose) {
  playing_ = true;
  // Resets the duration and the fractional particle, but leaves living particles in place, so they
  // count against the burst's room.
  clock_ = 0;
  pending_ = 0;
  Emit(settings.burst, pose);
}

void ParticleSimulation::Emit(int count, const Mat4& pose) {
  Vec3 origin(pose[3]);
  // The tiny offset gives a zero-length axis a direction, +Z, instead of dividing by zero.
  Vec3 fwd = glm::normalize(Vec3(pose[2]) + Vec3(0, 0, 1e-9f));
  // Close to vertical, the cross product with up would shrink towards zero, so the right axis
  // takes over.
  Vec3 side = glm::normalize(glm::cross(std::abs(fwd.y) < 0.95f ? math::kUp : math::kRight, fwd));
  Vec3 up = glm::cross(fwd, side);
  // The cosine bounds z below: a spread of 0 gives 1 (straight ahead), 90 gives 0 (a half sphere)
  // and 180 gives -1 (every direction).
  float cosMax = std::cos(std::clamp(settings.spread, 0.0f, 180.0f) * math::kDeg2Rad);
  // Particles over the limit are dropped, not kept for later.
  for (int i = 0; i < count && int(particles_.size()) < settings.maxParticles; ++i) {
    Particle p;
    // Uniform over the cone's cap, then a random point in the start sphere.
    float z = 1 - Random01() * (1 - cosMax);
    float phi = Random01() * 2 * math::kPi;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 dir = fwd * z + side * (r * std::cos(phi)) + up * (r * std::sin(phi));
    Vec3 jitter(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
    p.position = origin + jitter * settings.radius;
    p.velocity = dir * math::Lerp(settings.speedMin, settings.speedMax, Random01());
    // The floor keeps the division of age by lifetime valid when drawing.
    p.lifetime =
        std::max(0.01f, math::Lerp(settings.lifetimeMin, settings.lifetimeMax, Random01()));
    p.rotation = Random01() * 360;
    p.spin = (Random01() * 2 - 1) * 360;
    p.sizeScale = 0.7f + 0.6f * Random01();
    particles_.push_back(p);
  }
}

void ParticleSimulation::Step(float dt, const Mat4& pose) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += settings.gravity * dt;
    // Clamped so that strong drag stops a particle rather than reversing it: drag 5 with dt 0.3
    // would give -0.5.
    p.velocity *= std::max(0.0f, 1 - settings.drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Removing the dead before emitting frees their places under maxParticles in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  clock_ += dt;
  if (!settings.loop && clock_ >= settings.duration) {
    playing_ = false;
    return;
  }
  // Carries the fraction over, so slow rates work at any frame rate: 20 per second at dt 0.02 adds
  // 0.4 a step, reaching 1.2 on the third, which emits one and keeps 0.2.
  pending_ += settings.rate * dt;
  int n = int(pending_);
  pending_ -= float(n);
  Emit(n, pose);
}

void AppendParticleQuads(const ParticleSimulation& sim, const Vec3& cameraPosition,
                         const Vec3& right, const Vec3& up, std::vector<QuadVertex>& vertices,
                         std::vector<uint32_t>& indices) {
  const auto& s = sim.settings;
  for (auto& p : sim.particles()) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float size = math::Lerp(s.sizeStart, s.sizeEnd, t) * p.sizeScale;
    Color c = math::Lerp(s.colorStart, s.colorEnd, t);
    // Taken before the vertices are added, so indices stay right when the buffer already holds
    // other particles.
    auto base = uint32_t(vertices.size());
    // Stretch is tested before shards, so a moving shard with stretch becomes a streak. One nearly
    // at rest has no direction to stretch along and falls through.
    if (s.stretch > 0 && glm::length(p.velocity) > 1e-3f) {
      // A streak: long along the motion, thin across it, facing the camera.
      Vec3 along = p.velocity * s.stretch;
      Vec3 view = glm::normalize(p.position - cameraPosition);
      Vec3 across = glm::cross(view, along);
      float len = glm::length(across);
      // Motion straight towards the camera leaves no sideways direction, so the camera's right is
      // used.
      across = len > 1e-6f ? across / len * size * 0.5f : right * size * 0.5f;
      Vec3 head = p.position + along * 0.5f, tail = p.position - along * 0.5f;
      // With u fixed at 0.5 and only v varying, the streak softens across its width but not
      // towards its ends.
      vertices.push_back({tail - across, {0.5f, 0.0f}, c});
      vertices.push_back({tail + across, {0.5f, 1.0f}, c});
      vertices.push_back({head + across, {0.5f, 1.0f}, c});
      vertices.push_back({head - across, {0.5f, 0.0f}, c});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      continue;
    }
    float a = p.rotation * math::kDeg2Rad;
    // Both half-axes turn together in the camera's plane, so the quad spins while still facing the
    // viewer.
    Vec3 r = (right * std::cos(a) + up * std::sin(a)) * size * 0.5f;
    Vec3 u = (up * std::cos(a) - right * std::sin(a)) * size * 0.5f;
    if (s.shards) {
      // A solid sliver: a thin triangle, uv at the dot's centre so it is not softened.
      vertices.push_back({p.position - r - u, {0.5f, 0.5f}, c});
      vertices.push_back({p.position + r * 0.6f - u * 0.8f, {0.5f, 0.5f}, c});
      vertices.push_back({p.position + u * 1.3f, {0.5f, 0.5f}, c});
      indices.insert(indices.end(), {base, base + 1, base + 2});
      continue;
    }
    vertices.push_back({p.position - r - u, {0, 0}, c});
    vertices.push_back({p.position + r - u, {1, 0}, c});
    vertices.push_back({p.position + r + u, {1, 1}, c});
    vertices.push_back({p.position - r + u, {0, 1}, c});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace fw
