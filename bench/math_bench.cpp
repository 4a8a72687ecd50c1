// The game's own float math functions (engine/core/SameMath.cpp, which take the C library's
// names in the program) against the C library's, which this program finds behind its own by
// name. Each case calls one function through a pointer over 1024 arguments in the range the
// game gives it (angles of a few turns, the damping power of a step) and prints
// `math fn=NAME ours_ns=... library_ns=... ratio=...` after Google Benchmark's table.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);

struct Fn {
  const char* name;
  Unary ours;
  float from, to;
};

const Fn kUnary[] = {
    {"sinf", ::sinf, -20, 20},   {"cosf", ::cosf, -20, 20},    {"tanf", ::tanf, -1.5f, 1.5f},
    {"atanf", ::atanf, -10, 10}, {"asinf", ::asinf, -1, 1},    {"acosf", ::acosf, -1, 1},
    {"expf", ::expf, -10, 10},   {"logf", ::logf, 0.01f, 100},
};

std::vector<float> Arguments(float from, float to) {
  std::vector<float> xs(1024);
  for (size_t i = 0; i < xs.size(); ++i)
    xs[i] = from + (to - from) * float((i * 389) % xs.size()) / float(xs.size());
  return xs;
}

void RunUnary(benchmark::State& state, Unary f, const std::vector<float>& xs) {
  float sum = 0;
  for (auto _ : state) {
    for (float x : xs) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(xs.size()));
}

void RunPow(benchmark::State& state, Binary f) {
  // Bullet's damping: (1 - drag) to the power of the step, for every body each step.
  std::vector<float> xs = Arguments(0.05f, 1);
  float sum = 0;
  for (auto _ : state) {
    for (float x : xs) sum += f(x, 1.0f / 60);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(xs.size()));
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      ns_[r.benchmark_name()] = r.GetAdjustedCPUTime() / 1024.0;  // ns a call
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<std::string> names;
    for (const Fn& f : kUnary) names.push_back(f.name);
    names.push_back("powf");
    for (const std::string& n : names) {
      double ours = ns_["math/" + n + "/ours"], lib = ns_["math/" + n + "/library"];
      std::printf("math fn=%s ours_ns=%.2f library_ns=%.2f ratio=%.2f\n", n.c_str(), ours, lib,
                  lib > 0 ? ours / lib : 0);
    }
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const Fn& f : kUnary) {
    auto lib = reinterpret_cast<Unary>(dlsym(RTLD_NEXT, f.name));
    std::vector<float> xs = Arguments(f.from, f.to);
    benchmark::RegisterBenchmark((std::string("math/") + f.name + "/ours").c_str(),
                                 [=](benchmark::State& s) { RunUnary(s, f.ours, xs); });
    if (lib)
      benchmark::RegisterBenchmark((std::string("math/") + f.name + "/library").c_str(),
                                   [=](benchmark::State& s) { RunUnary(s, lib, xs); });
  }
  benchmark::RegisterBenchmark("math/powf/ours", [](benchmark::State& s) { RunPow(s, ::powf); });
  if (auto lib = reinterpret_cast<Binary>(dlsym(RTLD_NEXT, "powf")))
    benchmark::RegisterBenchmark("math/powf/library", [=](benchmark::State& s) { RunPow(s, lib); });
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
