// The level preview's scene and drawings.
#include "app/Preview.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "app/LevelPlayChecks.h"
#include "app/Run.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/path/Path.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/ButtonVent.h"
#include "game/hazards/Door.h"
#include "game/hazards/Electro.h"
#include "game/hazards/Elevator.h"
#include "game/hazards/FireExtinguisher.h"
#include "game/hazards/Vent.h"
#include "game/player/ObjectGroup.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

// Colours of the drawings, one for each kind of thing drawn.
const Color kPathColor{0.2f, 1, 0.3f, 1};
const Color kTriggerColor{1, 0.6f, 0.1f, 1};
const Color kFightColor{1, 0.25f, 0.2f, 1};
const Color kWalkColor{1, 0.5f, 0.5f, 1};
const Color kHazardColor{0.3f, 0.8f, 1, 1};
const Color kReachColor{1, 0.95f, 0.3f, 1};
const Color kProblemColor{1, 0.35f, 0.3f, 1};
// Drawings float this far over the floor they lie on, so the floor never hides them.
constexpr float kLift = 0.06f;
// The eye's height over the path's start, as the player's.
constexpr float kEyeHeight = 1.6f;

/// The objects a value sits in, from the level's root: "Group 2 > Enemy #3".
std::string NamesOf(const GameObject& o, const GameObject& root) {
  std::string out;
  for (const GameObject* p = &o; p && p != &root; p = p->parent())
    out = p->name + (out.empty() ? "" : " > " + out);
  return out.empty() ? root.name : out;
}

class Problems final : public TemplateReport {
 public:
  Problems(const GameObject& root, std::vector<std::string>& out) : root_(root), out_(out) {}
  void Error(const GameObject& at, std::string message) override {
    out_.push_back(NamesOf(at, root_) + ": " + message);
  }

 private:
  const GameObject& root_;
  std::vector<std::string>& out_;
};

std::string KindOf(const GameObject& o) {
  return o.tag().empty() ? o.name : o.tag();
}

/// The twelve edges of a collider box.
void DrawBox(RenderSystem& r, const Transform& t, Vec3 centre, Vec3 size, Color color) {
  Vec3 h = size * 0.5f;
  Vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] =
        t.TransformPoint(centre + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                            {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (auto& e : edges) r.DrawLine(c[e[0]], c[e[1]], color);
}

void DrawCircle(RenderSystem& r, Vec3 centre, float radius, Color color) {
  const int n = 32;
  for (int i = 0; i < n; ++i) {
    float a0 = 6.2831853f * float(i) / n, a1 = 6.2831853f * float(i + 1) / n;
    r.DrawLine(centre + radius * Vec3(std::cos(a0), 0, std::sin(a0)),
               centre + radius * Vec3(std::cos(a1), 0, std::sin(a1)), color);
  }
}

void DrawCross(RenderSystem& r, Vec3 at, float size, Color color) {
  r.DrawLine(at - Vec3(size, 0, 0), at + Vec3(size, 0, 0), color);
  r.DrawLine(at - Vec3(0, 0, size), at + Vec3(0, 0, size), color);
  r.DrawLine(at, at + Vec3(0, size * 2, 0), color);
}

std::string Fixed(float v) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << v;
  return s.str();
}

}  // namespace

Preview::Preview(const Options& o) : options_(o) {
  // A file name is taken for the level's name: "levels/Level31.json" is "levels/Level31".
  std::string& name = options_.preview;
  if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
  file_ = fs::path(o.dataDir) / (name + ".json");
}

void Preview::SetScreen(IVec2 pixels) {
  screen_ = glm::max(pixels, IVec2(1));
  if (session_) session_->world->screenSize = screen_;
}

Preview::~Preview() = default;

World& Preview::world() {
  return *session_->world;
}
RenderSystem& Preview::render() {
  return *render_;
}

bool Preview::FileChanged() const {
  std::error_code ec;
  auto time = fs::last_write_time(file_, ec);
  if (ec) return false;
  auto size = fs::file_size(file_, ec);
  return !ec && (time != fileTime_ || size != fileSize_);
}

bool Preview::Load() {
  std::error_code ec;
  fileTime_ = fs::last_write_time(file_, ec);
  fileSize_ = fs::file_size(file_, ec);
  ++loads_;
  // A fresh world and store: nothing of the last reading (templates included) is kept.
  auto session = std::make_unique<Session>(options_);
  World& w = *session->world;
  auto& render = w.AddSystem<RenderSystem>(w);
  std::vector<DataError> errors;
  GameObject* level = session->assets->LoadTemplate(options_.preview, &errors);
  if (!level) {
    error_.clear();
    std::set<std::string> said;
    for (auto& e : errors)
      if (said.insert(e.ToString()).second) error_ += e.ToString() + "\n";
    if (error_.empty()) error_ = "cannot read " + file_.string() + "\n";
    return false;
  }
  error_.clear();
  problems_.clear();
  Problems report(*level, problems_);
  CheckPlayable(*level, report);
  w.screenSize = screen_;
  w.Instantiate(*level);
  levelFog_ = RenderSettings::Of(w).fog;
  GameObject& cam = w.CreateObject("Preview Camera");
  cam.SetTag("MainCamera");
  Camera& camera = cam.AddComponent<Camera>();
  camera.farClipPlane = 400;
  session_ = std::move(session);
  render_ = &render;
  Place(!placed_);
  placed_ = true;
  return true;
}

void Preview::Place(bool fromPathStart) {
  World& w = world();
  // The level's extent, for the map: its floors, else its path.
  Bounds all;
  bool any = false;
  for (MeshRenderer* r : w.FindComponents<MeshRenderer>()) {
    if (!r->mesh || r->gameObject().name.find("Cube") == std::string::npos) continue;
    Bounds b = r->bounds();
    if (!any)
      all = b;
    else
      all.Encapsulate(b);
    any = true;
  }
  auto paths = w.FindComponents<Path>();
  if (fromPathStart && !paths.empty()) {
    Path& p = *paths.front();
    eye_ = p.PositionAt(0) + Vec3(0, kEyeHeight, 0);
    Vec3 d = p.DirectionAt(0);
    yaw_ = glm::degrees(std::atan2(d.x, d.z));
    pitch_ = 0;
  }
  if (!any && !paths.empty())
    for (const Vec3& local : paths.front()->points) {
      Vec3 q = paths.front()->transform().TransformPoint(local);
      if (!any)
        all = Bounds{q, Vec3(0)};
      else
        all.Encapsulate(q);
      any = true;
    }
  mapCentre_ = any ? all.center : eye_;
  Vec3 extent = any ? all.extents : Vec3(10);
  float aspect = w.screenSize.y > 0 ? float(w.screenSize.x) / float(w.screenSize.y) : 0.5625f;
  float half = std::max(extent.z, extent.x / std::max(aspect, 0.1f)) * 1.08f;
  mapHeight_ = mapCentre_.y + half / std::tan(glm::radians(30.0f)) + 3;
  PlaceCamera();
}

void Preview::PlaceCamera() {
  World& w = world();
  Camera* cam = Camera::Main(w);
  if (!cam) return;
  Transform& t = cam->transform();
  // Ceilings hide the rooms from above: the map leaves them out.
  for (MeshRenderer* r : w.FindComponents<MeshRenderer>()) {
    std::string name = r->gameObject().name;
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name.find("ceiling") != std::string::npos) r->SetEnabled(!map_);
  }
  // The fog that closes a room's far end would cover the whole map.
  RenderSettings::Of(w).fog = levelFog_ && !map_;
  if (map_) {
    t.SetPosition(Vec3(mapCentre_.x, mapHeight_, mapCentre_.z));
    t.SetRotation(math::Euler(Vec3(90, 0, 0)));
  } else {
    t.SetPosition(eye_);
    t.SetRotation(math::Euler(Vec3(-pitch_, yaw_, 0)));
  }
}

void Preview::Look(Vec2 pixels) {
  if (map_) return;
  yaw_ -= pixels.x * kLookPerPixel;
  pitch_ = std::clamp(pitch_ - pixels.y * kLookPerPixel, -89.0f, 89.0f);
  PlaceCamera();
}

void Preview::Move(Vec3 units) {
  if (map_) {
    // On the map the keys pan it and up and down zoom.
    mapCentre_ += Vec3(units.x, 0, units.z);
    mapHeight_ = std::max(5.0f, mapHeight_ - units.y * 3);
  } else {
    Quat turn = math::Euler(Vec3(-pitch_, yaw_, 0));
    eye_ += turn * Vec3(units.x, 0, units.z) + Vec3(0, units.y, 0);
  }
  PlaceCamera();
}

void Preview::ToggleMap() {
  map_ = !map_;
  PlaceCamera();
}

void Preview::AddLabel(const std::string& text, Vec3 at, Color color) {
  labels_.push_back({text, at});
  Camera* cam = Camera::Main(world());
  Font* font = Font::Default();
  if (!cam || !font) return;
  Vec3 p = cam->WorldToScreenPoint(at);
  if (p.z <= 0.1f) return;
  Vec2 screen = Vec2(world().screenSize);
  if (p.x < -200 || p.y < -50 || p.x > screen.x + 200 || p.y > screen.y + 50) return;
  // Smaller on the map, where the whole level shares the screen.
  float size = std::max(12.0f, screen.x / (map_ ? 52 : 38));
  Vec2 box = font->Measure(text, size);
  Rect area{{p.x - box.x * 0.5f - 4, p.y - box.y * 0.5f - 2},
            {p.x + box.x * 0.5f + 4, p.y + box.y * 0.5f + 2}};
  // Kept inside the screen's sides, so a label by the edge reads whole.
  float shift = std::max(0.0f, 2 - area.min.x) - std::max(0.0f, area.max.x - (screen.x - 2));
  area.min.x += shift;
  area.max.x += shift;
  // Labels that would cover one another (things close together, seen from above) stack down.
  auto covers = [&area](const Rect& r) {
    return area.min.x < r.max.x && r.min.x < area.max.x && area.min.y < r.max.y &&
           r.min.y < area.max.y;
  };
  for (int tries = 0; tries < 8 && std::any_of(plates_.begin(), plates_.end(), covers); ++tries) {
    float step = area.max.y - area.min.y + 2;
    area.min.y -= step;
    area.max.y -= step;
  }
  plates_.push_back(area);
  DrawItem plate;
  plate.shape = DrawShape::RoundedRect;
  plate.radius = size * 0.25f;
  plate.color = {0, 0, 0, 0.5f};
  plate.rect = area;
  overlay_.items.push_back(plate);
  DrawItem glyphs;
  glyphs.shape = DrawShape::Glyphs;
  glyphs.color = color;
  glyphs.glyphs = font->Layout(text, size, area, TextAlignment::MiddleCenter);
  overlay_.items.push_back(std::move(glyphs));
  overlay_.atlas = &font->atlas();
}

void Preview::Notes(const std::vector<std::string>& notes) {
  Font* font = Font::Default();
  if (notes.empty() || !font) return;
  Vec2 screen = Vec2(world().screenSize);
  float size = std::max(13.0f, screen.x / 36), margin = size * 0.5f;
  float width = screen.x - 4 * margin;
  // Word by word into lines that fit the screen's width.
  std::string text;
  for (const std::string& note : notes) {
    std::string line;
    std::istringstream words(note);
    for (std::string word; words >> word;) {
      std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && font->Measure(longer, size).x > width) {
        text += line + "\n";
        line = "  " + word;
      } else {
        line = longer;
      }
    }
    text += line + "\n";
  }
  text.pop_back();
  Vec2 box = font->Measure(text, size);
  DrawItem plate;
  plate.shape = DrawShape::RoundedRect;
  plate.radius = size * 0.3f;
  plate.color = {0.25f, 0, 0, 0.7f};
  plate.rect = {{margin, margin}, {margin + box.x + 2 * margin, margin + box.y + margin}};
  overlay_.items.push_back(plate);
  DrawItem glyphs;
  glyphs.shape = DrawShape::Glyphs;
  glyphs.color = {1, 0.85f, 0.8f, 1};
  Rect area{{plate.rect.min.x + margin, plate.rect.min.y + margin * 0.5f},
            {plate.rect.max.x - margin, plate.rect.max.y - margin * 0.5f}};
  glyphs.glyphs = font->Layout(text, size, area, TextAlignment::MiddleLeft);
  overlay_.items.push_back(std::move(glyphs));
  overlay_.atlas = &font->atlas();
}

void Preview::Draw() {
  World& w = world();
  RenderSystem& r = render();
  labels_.clear();
  plates_.clear();
  overlay_.Clear();
  overlay_.screenSize = w.screenSize;
  const Vec3 lift(0, kLift, 0);

  // The path, with every trigger standing on it and a line to what it names.
  std::map<const GameObject*, Vec3> stops;
  for (Path* path : w.FindComponents<Path>()) {
    float length = path->Length();
    int n = std::clamp(int(std::ceil(length / 0.5f)), 1, 20000);
    Vec3 prev = path->PositionAt(0) + lift;
    for (int i = 1; i <= n && length > 0; ++i) {
      Vec3 p = path->PositionAt(length * float(i) / float(n)) + lift;
      r.DrawLine(prev, p, kPathColor);
      prev = p;
    }
    DrawCross(r, path->PositionAt(0) + lift, 0.4f, kPathColor);
    AddLabel("start", path->PositionAt(0) + Vec3(0, 0.3f, 0), kPathColor);
    // Triggers at one place share a post: their labels stack up it.
    std::map<int, int> atPlace;
    for (auto& placed : path->TriggerOrder()) {
      const PathTrigger& t = path->triggers[placed.index];
      Vec3 p = path->PositionAt(placed.distance);
      int stack = atPlace[int(std::lround(placed.distance * 4))]++;
      bool fight = t.operation == "WaitForKill" || t.operation == "ForKill";
      Color color = fight ? kFightColor : kTriggerColor;
      Vec3 top = p + Vec3(0, 1.2f + 0.45f * float(stack), 0);
      r.DrawLine(p + lift, top, color);
      std::string text = std::to_string(placed.index) + ": " + t.operation;
      if (t.object)
        text += " " + t.object->name;
      else if (t.operation == "ChangeSpeed")
        text += " " + Fixed(t.number);
      AddLabel(text, top, color);
      if (fight && t.object && !stops.count(t.object.get())) stops[t.object.get()] = p;
    }
  }

  // Groups: their enemies by kind over the group, each enemy's walk to where it fights.
  for (game::ObjectGroup* group : w.FindComponents<game::ObjectGroup>()) {
    GameObject& g = group->gameObject();
    std::map<std::string, int> kinds;
    Vec3 sum(0);
    int count = 0;
    auto stop = stops.find(&g);
    for (int i = 0; i < g.transform().childCount(); ++i) {
      Transform& child = g.transform().GetChild(i);
      game::EnemyBody* e = game::ObjectGroup::Member(child);
      if (!e) continue;
      ++kinds[KindOf(child.gameObject())];
      Vec3 at = child.position();
      sum += at;
      ++count;
      DrawCircle(r, at + lift, 0.45f, kFightColor);
      Vec3 goal = e->targetPoint        ? e->targetPoint->position()
                  : stop != stops.end() ? stop->second
                                        : at;
      if (goal != at) r.DrawLine(at + lift, Vec3(goal.x, at.y, goal.z) + lift, kWalkColor);
      if (e->targetPoint) DrawCross(r, e->targetPoint->position() + lift, 0.25f, kWalkColor);
    }
    if (!count) continue;
    Vec3 centre = sum / float(count);
    std::string text = g.name + ":";
    for (auto& [kind, n] : kinds) text += " " + (n > 1 ? std::to_string(n) + " " : "") + kind;
    if (stop == stops.end()) text += " (never engaged)";
    AddLabel(text, centre + Vec3(0, 2.4f, 0), stop == stops.end() ? kProblemColor : kFightColor);
    if (stop != stops.end())
      r.DrawLine(stop->second + Vec3(0, 1.2f, 0), centre + Vec3(0, 2.2f, 0), kFightColor);
  }

  // Hazards, with the volumes they act in (their colliders) and what switches them.
  auto hazard = [&](Component& c, const std::string& what) {
    GameObject& o = c.gameObject();
    for (BoxCollider* b : o.GetComponentsInChildren<BoxCollider>(true))
      DrawBox(r, b->transform(), b->center(), b->size(),
              b->isTrigger() ? kReachColor : kHazardColor);
    for (SphereCollider* s : o.GetComponentsInChildren<SphereCollider>(true))
      DrawCircle(r, s->transform().TransformPoint(s->center()), s->radius(), kReachColor);
    AddLabel(what, o.transform().position() + Vec3(0, 1.9f, 0), kHazardColor);
  };
  for (game::Vent* v : w.FindComponents<game::Vent>())
    hazard(*v, "fan, runs " + Fixed(v->timeWork) + " s");
  for (game::ButtonVent* b : w.FindComponents<game::ButtonVent>()) {
    hazard(*b, "fan button");
    for (auto& v : b->vent)
      if (v)
        r.DrawLine(b->transform().position(), v->transform().position() + Vec3(0, 1, 0),
                   kReachColor);
  }
  for (game::Electro* e : w.FindComponents<game::Electro>()) hazard(*e, "electric trap");
  for (game::FireExtinguisher* e : w.FindComponents<game::FireExtinguisher>())
    hazard(*e, "extinguisher");
  for (game::Door* d : w.FindComponents<game::Door>()) hazard(*d, "door");
  for (game::Elevator* e : w.FindComponents<game::Elevator>()) hazard(*e, "elevator");

  // The level's name and the keys at the top; what --validate says, and a reading that
  // failed, at the bottom, wrapped to the screen's width.
  r.SetOverlayText(
      options_.preview + (map_ ? " (map)" : "") +
      (map_ ? "\nWASD: pan, QE: zoom, M: back" : "\ndrag: look, WASD QE: move, M: map"));
  std::vector<std::string> notes;
  if (!error_.empty()) {
    notes.push_back("not read again (the last good reading shows):");
    std::istringstream lines(error_);
    for (std::string line; std::getline(lines, line);) notes.push_back(line);
  }
  if (!problems_.empty()) notes.push_back(std::to_string(problems_.size()) + " problem(s):");
  for (auto& p : problems_) notes.push_back("- " + p);
  Notes(notes);
  r.SetInterface(overlay_);
}

void Preview::Frame(float seconds) {
  if (!session_) return;
  Draw();
  // The level holds still after its first frame (which starts it and poses its bodies): the
  // preview shows where things stand, not what they do.
  session_->background = session_->frames > 0;
  session_->Frame(seconds);
  // The interface list is handed over after the frame, as the interface system would.
  render().SetInterface(overlay_);
}

// The page's build has a front end of its own (app/web) and no preview window.
#if !defined(FISTWAY_DESKTOP) || defined(__EMSCRIPTEN__)
int RunPreviewWindow(const Options&) {
  std::cerr << "fistway: --preview needs a window, and this build has none\n";
  return 1;
}
#endif

}  // namespace fw::app
