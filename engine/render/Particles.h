// Simple particle effects, simulated on the CPU and drawn as camera-facing quads, streaks or
// shards. Their looks are named settings the game adds (sparks, smoke, airflow, glass).
//
// Particles use their own small random source: they are only looks and must never shift the
// game's seeded random sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

/// How an emitter's particles are born and age. The game names its looks with these.
struct ParticleSettings {
  /// Drawn as solid slivers (glass) instead of soft dots.
  bool shards = false;
  /// Particles per second while playing (0: bursts only).
  float rate = 20;
  /// Particles emitted at once when playing starts.
  int burst = 0;
  /// Seconds a particle lives (a random value between the two).
  float lifetimeMin = 0.6f, lifetimeMax = 1.2f;
  /// Start speed in units per second (random between the two).
  float speedMin = 1, speedMax = 2;
  /// Half-angle in degrees of the cone around the emitter's +Z that particles leave along.
  float spread = 25;
  /// Particles start anywhere in a sphere of this radius around the emitter.
  float radius = 0.05f;
  /// Quad size in world units at birth and at death.
  float sizeStart = 0.1f, sizeEnd = 0.3f;
  Color colorStart = Color::White(), colorEnd{1, 1, 1, 0};
  /// Acceleration in world units per second squared (sparks fall, smoke rises).
  Vec3 gravity{0, 0, 0};
  /// Speed lost per second, as a fraction (air drag).
  float drag = 0;
  /// Sparks and air streaks stretch along their motion by this many seconds of travel.
  float stretch = 0;
  /// Keeps emitting at `rate` until stopped; otherwise stops after `duration` seconds.
  bool loop = true;
  float duration = 1;
  /// Never more alive than this.
  int maxParticles = 256;
};

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float rotation = 0;
  float spin = 0;
  float sizeScale = 1;
};

/// The particles of one emitter, in world space.
class ParticleSimulation {
 public:
  ParticleSettings settings;

  /// Starts emitting (and fires the burst).
  void Play(const Mat4& emitterPose);
  /// Stops emitting; living particles finish their lives.
  void Stop() { playing_ = false; }
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now from the emitter's pose.
  void Emit(int count, const Mat4& emitterPose);
  /// Advances by `dt` seconds with the emitter at `emitterPose`.
  void Step(float dt, const Mat4& emitterPose);

  bool playing() const { return playing_; }
  /// Playing or still showing particles.
  bool alive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  void Seed(uint32_t seed) { rng_ = seed ? seed : 1; }

 private:
  float Random01();
  std::vector<Particle> particles_;
  float clock_ = 0;
  float pending_ = 0;
  bool playing_ = false;
  uint32_t rng_ = 0x9E3779B9u;
};

namespace particles {
/// Adds (or replaces) the look `name` ("Sparks", "Glass", ...) that emitters start from.
void AddLook(std::string name, const ParticleSettings& settings);
/// The look `name`, or null if none was added.
const ParticleSettings* FindLook(std::string_view name);
/// Every look's name, sorted.
std::vector<std::string> LookNames();
}  // namespace particles

/// A vertex of the world-space quads particles are drawn with.
struct QuadVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

/// Appends camera-facing quads (or shards, streaks) for every particle. `cameraRight` and
/// `cameraUp` orient the billboards; uv (0.5, 0.5) is the centre of the soft dot texture.
void AppendParticleQuads(const ParticleSimulation& sim, const Vec3& cameraPosition,
                         const Vec3& cameraRight, const Vec3& cameraUp,
                         std::vector<QuadVertex>& vertices, std::vector<uint32_t>& indices);

}  // namespace fw
