// Play-through rules for levels: the floor plan is read from the room pieces' colliders (floors
// are named "Cube", walls "wall", columns "column"), the fights from the path's triggers.
#include "app/LevelPlayChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/path/Path.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/EnemyBody.h"
#include "game/enemies/WalkUpEnemy.h"
#include "game/hazards/ButtonVent.h"
#include "game/hazards/Door.h"
#include "game/hazards/Electro.h"
#include "game/hazards/Elevator.h"
#include "game/hazards/FireExtinguisher.h"
#include "game/hazards/Vent.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"

namespace fw::app {
namespace {

using game::ButtonVent;
using game::EnemyBody;
using game::GamePlay;
using game::ObjectGroup;
using game::Vent;

// A body stands on a floor whose top is at most this far above its feet (a floor laid a little
// high) or this far below them (standing on a step or a crate over it).
constexpr float kFloorAbove = 0.6f;
constexpr float kFloorBelow = 2.5f;
// What a walking body's legs and chest meet: a wall counts if it spans any of this height
// above the feet.
constexpr float kStepHeight = 0.3f, kChestHeight = 1.6f;
// Hazards hang on walls and stand in doorways: they may sit this far past a floor's edge.
constexpr float kHazardEdge = 0.35f;
// A walk is sampled for floor under it every this many units.
constexpr float kWalkStep = 0.25f;
// The camera's height over the path, and half its width of view on the floor plan (degrees):
// 60 degrees high on a 9:16 screen, the narrowest the game lays out for.
constexpr float kEyeHeight = 1.6f;
constexpr float kViewHalfWidth = 18;
// A StopLook turns the view back to the path heading and follows it this long.
constexpr float kStopLookSeconds = 1.5f;

bool IsFight(const std::string& op) {
  return op == "WaitForKill" || op == "ForKill";
}

bool NameHas(const GameObject& o, const char* word) {
  return o.name.find(word) != std::string::npos;
}

std::string Fixed(float v) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << (std::abs(v) < 0.05f ? 0.0f : v);
  return s.str();
}

std::string At(const Vec3& p) {
  return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + ")";
}

/// A box collider of the room, in world space.
struct Box {
  Mat4 toLocal;
  Vec3 centre, half;
  float bottom, top;  // world heights (the room's pieces stand upright)
  const GameObject* object;

  static Box Of(const BoxCollider& c) {
    const Transform& t = c.gameObject().transform();
    Box b;
    b.toLocal = glm::inverse(t.localToWorldMatrix());
    b.centre = c.center();
    b.half = c.size() * 0.5f;
    float y0 = t.TransformPoint(c.center() - Vec3(0, b.half.y, 0)).y;
    float y1 = t.TransformPoint(c.center() + Vec3(0, b.half.y, 0)).y;
    b.bottom = std::min(y0, y1);
    b.top = std::max(y0, y1);
    b.object = &c.gameObject();
    return b;
  }
  Vec3 Local(const Vec3& world) const { return Vec3(toLocal * Vec4(world, 1)) - centre; }
  /// `p` lies over (or under) the box, `edge` world units past its sides allowed.
  bool Covers(const Vec3& p, float edge) const {
    Vec3 l = Local(p);
    // The edge in local units, along each of the box's own axes.
    Vec3 ex = Vec3(toLocal * Vec4(edge, 0, 0, 0)), ez = Vec3(toLocal * Vec4(0, 0, edge, 0));
    float e = std::max(glm::length(ex), glm::length(ez));
    return std::abs(l.x) <= half.x + e && std::abs(l.z) <= half.z + e;
  }
  /// The segment from `a` to `b` (world, at one height) passes through the box's plan, a
  /// hair inside its faces so a walk along a wall does not count.
  bool Crosses(const Vec3& a, const Vec3& b) const {
    Vec3 la = Local(a), lb = Local(b);
    float t0 = 0, t1 = 1;
    const float inset = 0.02f;
    for (int axis : {0, 2}) {
      float lo = -half[axis] + inset, hi = half[axis] - inset;
      float d = lb[axis] - la[axis];
      if (std::abs(d) < 1e-6f) {
        if (la[axis] < lo || la[axis] > hi) return false;
        continue;
      }
      float s0 = (lo - la[axis]) / d, s1 = (hi - la[axis]) / d;
      if (s0 > s1) std::swap(s0, s1);
      t0 = std::max(t0, s0);
      t1 = std::min(t1, s1);
      if (t0 > t1) return false;
    }
    return true;
  }
};

/// The level's floors and the walls that stop a walk, from its colliders.
struct FloorPlan {
  std::vector<Box> floors, walls;

  explicit FloorPlan(GameObject& root) {
    for (BoxCollider* c : root.GetComponentsInChildren<BoxCollider>(true)) {
      if (c->isTrigger()) continue;
      const GameObject& o = c->gameObject();
      if (NameHas(o, "Cube"))
        floors.push_back(Box::Of(*c));
      else if (NameHas(o, "wall") || NameHas(o, "column"))
        walls.push_back(Box::Of(*c));
    }
  }

  /// The floor `p` stands on, or null.
  const Box* FloorUnder(const Vec3& p, float edge = 0) const {
    const Box* best = nullptr;
    for (const Box& f : floors)
      if (f.top <= p.y + kFloorAbove && p.y - f.top <= kFloorBelow && f.Covers(p, edge))
        if (!best || f.top > best->top) best = &f;
    return best;
  }

  /// The first wall a walk from `a` to `b` runs into (feet at `a`'s height), or null.
  const Box* WallAcross(const Vec3& a, const Vec3& b) const {
    for (const Box& w : walls)
      if (w.bottom < a.y + kChestHeight && w.top > a.y + kStepHeight && w.Crosses(a, b)) return &w;
    return nullptr;
  }

  /// The wall `p` (feet) stands inside, or null.
  const Box* WallAround(const Vec3& p) const {
    for (const Box& w : walls)
      if (w.bottom < p.y + kChestHeight && w.top > p.y + kStepHeight && w.Crosses(p, p)) return &w;
    return nullptr;
  }

  /// The first point of the walk from `a` to `b` that is over no floor, if any.
  std::optional<Vec3> OffTheFloor(const Vec3& a, const Vec3& b) const {
    float length = glm::length(Vec2(b.x - a.x, b.z - a.z));
    int steps = std::max(1, int(std::ceil(length / kWalkStep)));
    for (int i = 0; i <= steps; ++i) {
      Vec3 p = glm::mix(a, b, float(i) / float(steps));
      p.y = a.y;
      // The walk climbs and goes down steps: the floor under it may be higher than its start.
      Vec3 probe = p + Vec3(0, kFloorBelow - kFloorAbove, 0);
      if (!FloorUnder(p) && !FloorUnder(probe)) return p;
    }
    return std::nullopt;
  }
};

/// What calls a run controller's operations, in path order.
struct Fight {
  Path* path;
  size_t index;  // of the trigger in the path's list
  size_t order;  // its place among the path's triggers as the follower meets them
  std::string operation;
  GameObject* group;
  Vec3 stop;  // where the follower is when it fires
};

std::string Trigger(size_t index) {
  return "triggers/" + std::to_string(index);
}

std::string KindOf(const GameObject& enemy) {
  return enemy.tag().empty() ? enemy.name : enemy.tag();
}

/// Degrees from the view's heading to `to`, seen from `from` on the floor plan: positive to
/// the right, negative to the left.
float DegreesOff(const Vec3& heading, const Vec3& from, const Vec3& to) {
  Vec2 h(heading.x, heading.z), d(to.x - from.x, to.z - from.z);
  if (glm::length(h) < 1e-6f || glm::length(d) < 1e-6f) return 0;
  // Right of a heading (x, z) is (z, -x) in this left-handed, y-up world.
  float right = h.x * d.y - h.y * d.x;
  float ahead = glm::dot(h, d);
  return glm::degrees(std::atan2(-right, ahead));
}

std::string Side(float degrees) {
  float a = std::abs(degrees);
  std::string side = degrees > 0 ? " right" : " left";
  if (a > 135) return Fixed(a) + " degrees off, behind";
  return Fixed(a) + " degrees to the" + side;
}

/// Where the view looks at each held fight as the level's data leaves it for a player who
/// never drags: the camera starts along the player's rig, a LookToward turns it to its point
/// and keeps it there, a StopLook turns it back to the path heading and follows the heading for
/// `kStopLookSeconds` of the run. A fight whose enemies all stand outside that view when the run
/// stops leaves the player facing a bare wall while they walk up behind him.
void CheckFightViews(GamePlay& run, const std::vector<Fight>& fights, TemplateReport& report) {
  GameObject& runObject = run.gameObject();
  float speed = run.settingsProject ? run.settingsProject->PlayerSpeed() : 4.0f;
  for (const Fight& f : fights) {
    if (f.operation != "WaitForKill" || !f.group || !f.group->GetComponent<ObjectGroup>()) continue;
    Path& path = *f.path;
    // The looks met before this stop, in path order, on the same path.
    enum class Look { Start, Point, Heading } look = Look::Start;
    Vec3 point{0};
    std::string pointName;
    float runSpeed = speed, headingUntil = 0;
    auto order = path.TriggerOrder();
    for (size_t k = 0; k < order.size() && k < f.order; ++k) {
      const PathTrigger& t = path.triggers[order[k].index];
      if (t.target.get() != &runObject) continue;
      if (t.operation == "ChangeSpeed") {
        runSpeed = t.number;
      } else if (t.operation == "LookToward" && t.object) {
        look = Look::Point;
        point = t.object->transform().position();
        pointName = t.object->name;
      } else if (t.operation == "StopLook") {
        look = Look::Heading;
        headingUntil = order[k].distance + runSpeed * kStopLookSeconds;
      }
    }
    float at = order[f.order].distance;
    Vec3 eye = f.stop + Vec3(0, kEyeHeight, 0);
    Vec3 heading = math::kForward;
    std::string facing = "the way the run started";
    if (look == Look::Point) {
      heading = point - eye;
      facing = "the look point '" + pointName + "' " + At(point);
    } else if (look == Look::Heading) {
      heading = path.DirectionAt(std::min(at, headingUntil));
      facing = "the path's heading where the last StopLook's turn ended";
    }
    GameObject& g = *f.group;
    std::vector<std::string> where;
    bool anyInView = false;
    for (int i = 0; i < g.transform().childCount(); ++i) {
      Transform& child = g.transform().GetChild(i);
      if (!ObjectGroup::Member(child)) continue;
      float off = DegreesOff(heading, eye, child.position());
      if (std::abs(off) <= kViewHalfWidth) anyInView = true;
      where.push_back(KindOf(child.gameObject()) + " at " + At(child.position()) + " (" +
                      Side(off) + ")");
    }
    if (anyInView || where.empty()) continue;
    std::string list;
    for (size_t i = 0; i < where.size(); ++i) list += (i ? ", " : "") + where[i];
    report.Error(g, Trigger(f.index) + ": the run stops for this group at " + At(f.stop) +
                        " facing " + facing + ", and all " + std::to_string(where.size()) +
                        " of its enemies start outside the view (" + Fixed(kViewHalfWidth) +
                        " degrees either side): " + list +
                        "; a player who does not turn faces a bare wall while they walk up; add "
                        "a LookToward to a look point by them (or a StopLook after the turn) "
                        "before the stop, or stand them ahead of it");
  }
}

void CheckLevel(GameObject& root, GamePlay& run, const std::vector<Path*>& paths,
                TemplateReport& report) {
  GameObject& runObject = run.gameObject();
  std::vector<Fight> fights;
  std::optional<Fight> finish;
  for (Path* path : paths) {
    auto order = path->TriggerOrder();
    for (size_t k = 0; k < order.size(); ++k) {
      const PathTrigger& t = path->triggers[order[k].index];
      if (t.target.get() != &runObject) continue;
      Fight f{path,        order[k].index, k,
              t.operation, t.object.get(), path->PositionAt(order[k].distance)};
      if (IsFight(t.operation) && t.object) fights.push_back(f);
      if (t.operation == "Finish" && !finish) finish = f;
    }
  }

  // Groups and the fight that engages each (the first on the path).
  std::map<const GameObject*, const Fight*> engagedBy;
  for (const Fight& f : fights)
    if (f.group && f.group->GetComponent<ObjectGroup>()) engagedBy.emplace(f.group, &f);

  for (ObjectGroup* group : root.GetComponentsInChildren<ObjectGroup>(true)) {
    GameObject& g = group->gameObject();
    int members = 0;
    for (int i = 0; i < g.transform().childCount(); ++i)
      if (ObjectGroup::Member(g.transform().GetChild(i))) ++members;
    if (members == 0 || engagedBy.count(&g)) continue;
    report.Error(g,
                 "no path trigger engages this group (WaitForKill or ForKill with its id as "
                 "the object): its " +
                     std::to_string(members) +
                     " enemies never fight and the level is won with them standing; add a "
                     "trigger where the run should stop for them");
  }

  // The Finish wins the level where the follower meets it: every fight must come first.
  if (finish) {
    const Fight* last = nullptr;
    int after = 0;
    for (const Fight& f : fights)
      if (f.path == finish->path && f.order > finish->order) {
        last = &f;
        ++after;
      }
    if (last)
      report.Error(finish->path->gameObject(),
                   Trigger(finish->index) + ": Finish comes before " + std::to_string(after) +
                       " fight(s) on the path, the last " + Trigger(last->index) + " (" +
                       last->operation + " of '" + (last->group ? last->group->name : "?") +
                       "'): the level is won before them; move the Finish past the last fight, "
                       "to the end of the path");
  }

  CheckFightViews(run, fights, report);

  FloorPlan plan(root);
  if (plan.floors.empty()) return;  // a level without floors of its own (a test stage)

  for (ObjectGroup* group : root.GetComponentsInChildren<ObjectGroup>(true)) {
    GameObject& g = group->gameObject();
    auto it = engagedBy.find(&g);
    for (int i = 0; i < g.transform().childCount(); ++i) {
      Transform& child = g.transform().GetChild(i);
      EnemyBody* enemy = ObjectGroup::Member(child);
      if (!enemy) continue;
      GameObject& e = child.gameObject();
      Vec3 at = child.position();
      std::string who = KindOf(e) + " at " + At(at);
      if (!plan.FloorUnder(at)) {
        report.Error(e, who +
                            " stands over no floor (outside the rooms' floors): it would "
                            "fall or never reach the player; move it inside a room");
        continue;
      }
      auto* walker = dynamic_cast<game::WalkUpEnemy*>(enemy);
      if (!walker || it == engagedBy.end()) continue;
      // It walks to its target point, or straight at the player where the run stopped.
      bool toPoint = bool(enemy->targetPoint);
      Vec3 goal = toPoint ? enemy->targetPoint->position() : it->second->stop;
      std::string whither =
          toPoint ? "its target point '" + enemy->targetPoint->gameObject().name + "' " + At(goal)
                  : "the player's stop " + At(goal);
      goal.y = at.y;
      if (const Box* wall = plan.WallAround(at)) {
        report.Error(e, who + " stands inside '" + wall->object->name +
                            "': it is pushed out of it when the level starts, wherever the push "
                            "takes it; move it clear of it");
      } else if (const Box* wall = plan.WallAcross(at, goal)) {
        report.Error(e, who + " cannot walk to " + whither + ": '" + wall->object->name +
                            "' stands in the way; move it (or its target point) so the walk is "
                            "clear");
      } else if (auto off = plan.OffTheFloor(at, goal)) {
        report.Error(e, who + " cannot walk to " + whither + ": the walk leaves the floor at " +
                            At(*off) + "; move it (or its target point) over the rooms' floors");
      }
    }
  }

  // Hazards stand on the floor (or hang on a wall by it).
  std::set<const GameObject*> hazards;
  auto addHazards = [&](auto components) {
    for (auto* c : components) hazards.insert(&c->gameObject());
  };
  addHazards(root.GetComponentsInChildren<Vent>(true));
  addHazards(root.GetComponentsInChildren<ButtonVent>(true));
  addHazards(root.GetComponentsInChildren<game::Electro>(true));
  addHazards(root.GetComponentsInChildren<game::FireExtinguisher>(true));
  addHazards(root.GetComponentsInChildren<game::Door>(true));
  addHazards(root.GetComponentsInChildren<game::Elevator>(true));
  for (const GameObject* h : hazards) {
    // Parts of one hazard (a door's leaf inside its doorway) are judged by the whole.
    bool part = false;
    for (const GameObject* p = h->parent(); p && !part; p = p->parent())
      part = hazards.count(p) > 0;
    if (part) continue;
    Vec3 at = h->transform().position();
    // A wall-hung hazard is judged by the floor below it.
    Vec3 feet = at;
    const Box* under = nullptr;
    for (float drop = 0; drop <= 3.0f && !under; drop += 0.5f) {
      feet.y = at.y - drop;
      under = plan.FloorUnder(feet, kHazardEdge);
    }
    if (!under)
      report.Error(*h, h->name + " at " + At(at) +
                           " stands over no floor (outside the rooms' floors): nothing can "
                           "meet it there; move it inside a room");
  }

  // Fans run only when a body strikes one of their buttons.
  std::map<const Vent*, int> buttonsOf;
  for (Vent* v : root.GetComponentsInChildren<Vent>(true)) buttonsOf[v] = 0;
  // Bodies are knocked out where the enemies stand and where the player stops for them.
  std::vector<Vec3> fighters;
  for (auto& [g, f] : engagedBy) {
    fighters.push_back(f->stop);
    for (int i = 0; i < g->transform().childCount(); ++i)
      if (ObjectGroup::Member(g->transform().GetChild(i)))
        fighters.push_back(g->transform().GetChild(i).position());
  }
  for (ButtonVent* b : root.GetComponentsInChildren<ButtonVent>(true)) {
    GameObject& o = b->gameObject();
    int fans = 0;
    for (const Ref<Vent>& v : b->vent)
      if (v) {
        ++buttonsOf[v.get()];
        ++fans;
      }
    if (fans == 0) {
      report.Error(o,
                   "vent: this fan button lists no fan; add the fan's id ({\"ref\": ID}) to "
                   "its list");
      continue;
    }
    bool struck = false;
    for (const Collider* c : o.GetComponentsInChildren<Collider>(true))
      struck = struck || !c->isTrigger();
    if (!struck) {
      report.Error(o,
                   "this fan button has no solid collider: a flying body passes through it "
                   "and its fans never run; give it a BoxCollider");
      continue;
    }
    Vec3 at = o.transform().position();
    float nearest = 1e9f;
    for (const Vec3& f : fighters) nearest = std::min(nearest, glm::distance(f, at));
    if (nearest > kButtonReach)
      report.Error(o, "this fan button at " + At(at) + " is " +
                          (fighters.empty() ? std::string("far from any fight")
                                            : Fixed(nearest) + " from the nearest fight") +
                          ": no knocked-out body flies that far (at most " + Fixed(kButtonReach) +
                          "), so its fans never run; move it within reach of a group");
  }
  for (auto& [v, count] : buttonsOf)
    if (count == 0)
      report.Error(v->gameObject(),
                   "no fan button (ButtonVent) lists this fan: it never runs; "
                   "add a FanButton whose vent list names it");
}

}  // namespace

void CheckPlayable(GameObject& root, TemplateReport& report) {
  auto runs = root.GetComponentsInChildren<GamePlay>(true);
  auto paths = root.GetComponentsInChildren<Path>(true);
  if (paths.empty()) return;
  for (GamePlay* run : runs) CheckLevel(root, *run, paths, report);
}

void AddPlayChecks() {
  static bool added = false;
  if (added) return;
  added = true;
  Assets::AddTemplateCheck(CheckPlayable);
}

}  // namespace fw::app
