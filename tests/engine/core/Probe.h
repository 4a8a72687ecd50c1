// A test component that records every handler it receives, in one shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::test {

// Gives tests a component that writes "label.handler" lines to one journal shared by all probes,
// so that calls on several objects can be compared as a single ordered list. The journal outlives
// any world, so a test must clear it before relying on its content.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

struct Probe : Component {
  static constexpr const char* TypeName = "Probe";
  std::string label = "p";
  int ticks = 0;
  Ref<GameObject> other;
  Ref<Transform> otherTransform;
  Ref<Probe> otherProbe;
  std::vector<Ref<GameObject>> list;

  // These names are the keys that data files use for the fields.
  static void Describe(TypeBuilder<Probe>& t) {
    t.Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .Field("otherTransform", &Probe::otherTransform)
        .Field("otherProbe", &Probe::otherProbe)
        .Field("list", &Probe::list)
        .Op("Tick", &Probe::Tick)
        .Op("Boom", &Probe::Boom);
  }
  void Log(const std::string& what) { Journal().push_back(label + "." + what); }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnPhysicsStep() override { Log("step"); }
  void OnFrame() override { Log("frame"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroyed() override { Log("destroyed"); }
  void Tick() {
    ++ticks;
    Log("tick");
  }
  // Throws on purpose, for callers that must survive a failing operation.
  void Boom() { throw std::out_of_range("index 7 of a list of 3"); }
};

}  // namespace fw::test
