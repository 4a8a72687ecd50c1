// Floor shadow benchmark: what the render frame's building costs with a crowd of shadows, for
// the busiest level's 52 enemies standing (no rays after the first frame), walking (a ray
// every few frames), tumbling over the floor (a ray each every frame) and flying high (faded
// out, no rays), against the same crowd without shadows. Each body is a cube with a dynamic body on
// a floor, seen by one camera. Prints one line per case, `case=... shadows=N build_us=...
// base_us=... ratio=...`, after Google Benchmark's table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

using fw::Vec3;
constexpr int kBodies = 52;

enum class Motion { Standing, Walking, Tumbling, Flying };

struct Crowd {
  fw::World world;
  fw::RenderSystem& render = world.AddSystem<fw::RenderSystem>(world);
  std::vector<fw::GameObject*> bodies;
  int frame = 0;

  explicit Crowd(bool shadows) {
    world.AddSystem<fw::PhysicsSystem>(world);
    fw::GameObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.6f, -4});
    cam.AddComponent<fw::Camera>();
    fw::GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 10});
    floor.AddComponent<fw::BoxCollider>().SetSize({40, 1, 40});
    for (int i = 0; i < kBodies; ++i) {
      fw::GameObject& o = world.CreateObject("Body");
      o.transform().SetPosition({float(i % 13) - 6, 0.9f, 4 + float(i / 13) * 2});
      o.AddComponent<fw::Rigidbody>().SetMass(1);
      o.AddComponent<fw::BoxCollider>().SetSize({0.5f, 1.8f, 0.4f});
      o.AddComponent<fw::MeshRenderer>().SetModel("cube", fw::ModelParams{{0.5f, 1.8f, 0.4f}});
      if (shadows) o.AddComponent<fw::BlobShadow>();
      bodies.push_back(&o);
    }
    world.time.timeScale = 0;  // the bodies stay where each case puts them
    world.Frame(1.0f / 60);
  }
  void Place(Motion m) {
    ++frame;
    if (m == Motion::Standing) return;
    // Back and forth over 3 units: walking at 3 units a second, tumbling and flying at 18.
    float step = m == Motion::Walking ? 0.05f : 0.3f;
    float along = step * float(frame % int(6 / step));
    float x = along < 3 ? along : 6 - along;
    for (size_t i = 0; i < bodies.size(); ++i) {
      Vec3 p = bodies[i]->transform().position();
      p.x = float(i % 13) - 6 + x;
      p.y = m == Motion::Flying ? 3.5f : 0.9f;
      bodies[i]->transform().SetPosition(p);
    }
  }
};

std::map<std::string, double> gBase, gBuild;

double BuildOnce(Crowd& c, Motion m) {
  c.Place(m);
  auto t0 = std::chrono::steady_clock::now();
  c.render.Render();
  auto t1 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(c.render.frame().shadowVertices.data());
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void Case(benchmark::State& state, const char* name, Motion m) {
  Crowd with(true), without(false);
  std::vector<double> a, b;
  for (auto _ : state) {
    a.push_back(BuildOnce(with, m));
    b.push_back(BuildOnce(without, m));
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  gBuild[name] = median(a);
  gBase[name] = median(b);
  state.counters["build_us"] = gBuild[name];
  state.counters["base_us"] = gBase[name];
}

BENCHMARK_CAPTURE(Case, standing, "standing", Motion::Standing)->Iterations(400);
BENCHMARK_CAPTURE(Case, walking, "walking", Motion::Walking)->Iterations(400);
BENCHMARK_CAPTURE(Case, tumbling, "tumbling", Motion::Tumbling)->Iterations(400);
BENCHMARK_CAPTURE(Case, flying, "flying", Motion::Flying)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [name, build] : gBuild) {
    double base = gBase[name];
    std::printf("case=%s shadows=%d build_us=%.1f base_us=%.1f ratio=%.2f\n", name.c_str(), kBodies,
                build, base, base > 0 ? build / base : 0.0);
  }
  return 0;
}
