// A tiny headless scene with a physics system, for tests of anything that needs bodies.
//
//   PhysicsScene s;
//   auto& floor = s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});          // static
//   auto& crate = s.Box("Crate", {0, 2, 0}, {1, 1, 1}, /*mass*/ 1);     // dynamic
//   s.Step(30);                                                         // 30 physics steps
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw::test {

struct PhysicsScene {
  World world;
  PhysicsSystem& physics;

  PhysicsScene() : physics(world.AddSystem<PhysicsSystem>(world)) {
    world.time.fixedDeltaTime = kStep;
  }

  static constexpr float kStep = 0.02f;

  /// Runs frames of one physics step each.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Frame(kStep);
  }
  /// Runs a frame without a physics step: the components added since the last frame start, so
  /// they hear the contacts of the first step (a component hears none before its start).
  void Start() { world.Frame(0); }

  /// A box: static when mass is 0, else a dynamic body of that mass.
  GameObject& Box(std::string name, Vec3 position, Vec3 size, float mass = 0,
                  Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    o.transform().SetPosition(position);
    if (mass > 0) o.AddComponent<Rigidbody>().SetMass(mass);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
  }
  GameObject& Sphere(std::string name, Vec3 position, float radius, float mass = 0) {
    GameObject& o = world.CreateObject(std::move(name));
    o.transform().SetPosition(position);
    if (mass > 0) o.AddComponent<Rigidbody>().SetMass(mass);
    o.AddComponent<SphereCollider>().SetRadius(radius);
    return o;
  }
  GameObject& Capsule(std::string name, Vec3 position, float radius, float height, float mass = 0) {
    GameObject& o = world.CreateObject(std::move(name));
    o.transform().SetPosition(position);
    if (mass > 0) o.AddComponent<Rigidbody>().SetMass(mass);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return o;
  }
  /// A 40 x 1 x 40 static floor whose top is at y = 0.
  GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

/// Records the contact and trigger handlers its object receives, in order.
struct HandlerLog final : Component {
  struct Entry {
    std::string what;
    std::string other;  // the other party's object name
  };
  std::vector<Entry> entries;
  Contact lastContact;

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
  int Count(const std::string& what, const std::string& other) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what && e.other == other;
    return n;
  }
  void Clear() { entries.clear(); }

  void OnContactBegin(const Contact& c) override { Note("ContactBegin", c); }
  void OnContactStay(const Contact& c) override { Note("ContactStay", c); }
  void OnContactEnd(const Contact& c) override { Note("ContactEnd", c); }
  void OnTriggerEnter(Collider& c) override {
    entries.push_back({"TriggerEnter", c.gameObject().name});
  }
  void OnTriggerStay(Collider& c) override {
    entries.push_back({"TriggerStay", c.gameObject().name});
  }
  void OnTriggerExit(Collider& c) override {
    entries.push_back({"TriggerExit", c.gameObject().name});
  }

 private:
  void Note(const char* what, const Contact& c) {
    lastContact = c;
    entries.push_back({what, c.gameObject->name});
  }
};

}  // namespace fw::test
