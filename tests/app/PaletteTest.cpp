// Every level of the shipped list looks like itself: its walls and floor together are far from
// every other level's, and its walls let the enemies stand out. Read from the level files and
// the enemy templates as shipped.
//
// Distances are CIE76 colour differences (Euclidean in CIELAB, sRGB with a D65 white). About
// 2.3 is the smallest difference seen side by side; two levels are never side by side, they are
// told apart from memory a minute later, where hues within about 10 run together. So:
// - two levels' palettes (walls and floor, the two colours that fill the view) are at least
//   kPaletteApart apart, sqrt(dWall^2 + dFloor^2): twice that memory tolerance;
// - a level's walls are kFromSkin from every enemy's skin (faces and hands carry the figure
//   against the wall) and kFromShirt from every enemy's shirt (the biggest patch of colour).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "tests/app/LevelPlay.h"

namespace fw::app {
namespace {

using nlohmann::json;

constexpr double kPaletteApart = 20;
constexpr double kFromSkin = 20;
constexpr double kFromShirt = 15;

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

std::string Num(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.1f", v);
  return t;
}

std::string Text(const Rgb& c) {
  char t[64];
  std::snprintf(t, sizeof t, "[%.2f, %.2f, %.2f]", c.r, c.g, c.b);
  return t;
}

struct Lab {
  double l, a, b;
};

Lab ToLab(const Rgb& c) {
  auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Delta(const Rgb& p, const Rgb& q) {
  Lab a = ToLab(p), b = ToLab(q);
  return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) +
                   (a.b - b.b) * (a.b - b.b));
}

Rgb ColorOf(const json& v) {
  if (!v.is_array() || v.size() < 3) return {-1, -1, -1};
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

json Read(const std::string& path) {
  return json::parse(test::ReadText(path), nullptr, /*allow_exceptions=*/false);
}

/// A level's walls and floor: the colour most of its wall pieces and floors carry.
struct Palette {
  Rgb wall, floor;
  bool found = false;
};

Palette PaletteOf(const json& level) {
  std::map<Rgb, int> walls, floors;
  auto walk = [&](auto&& self, const json& o) -> void {
    if (o.is_object()) {
      std::string instance = o.value("instance", "");
      const json* params = nullptr;
      if (o.contains("set") && o["set"].contains("MeshRenderer"))
        params = &o["set"]["MeshRenderer"]["modelParams"];
      if (params && params->contains("color")) {
        if (instance == "templates/rooms/Wall") ++walls[ColorOf((*params)["color"])];
        if (instance == "templates/rooms/Floor") ++floors[ColorOf((*params)["color"])];
      }
      for (const auto& [key, value] : o.items()) self(self, value);
    } else if (o.is_array()) {
      for (const json& v : o) self(self, v);
    }
  };
  walk(walk, level);
  Palette p;
  auto most = [](const std::map<Rgb, int>& counts, Rgb& out) {
    int best = 0;
    for (const auto& [c, n] : counts)
      if (n > best) best = n, out = c;
    return best > 0;
  };
  p.found = most(walls, p.wall) && most(floors, p.floor);
  return p;
}

struct Figure {
  std::string name;
  Rgb shirt, skin;
};

/// The enemies and bosses as their templates dress them (the body's materials by slot: shirt,
/// skin, trousers, shoes, hair).
std::vector<Figure> Figures() {
  std::vector<Figure> figures;
  for (const char* folder : {"templates/enemies", "templates/bosses"}) {
    for (const auto& file : std::filesystem::directory_iterator(test::AssetRoot() + "/" + folder)) {
      json t = Read(file.path().string());
      auto walk = [&](auto&& self, const json& o) -> void {
        if (o.is_object()) {
          if (o.value("type", "") == "SkinnedMeshRenderer" && o.contains("fields")) {
            const json& m = o["fields"].value("materials", json::array());
            if (m.size() >= 2)
              figures.push_back({file.path().filename().string(),
                                 ColorOf(m[0].value("color", json())),
                                 ColorOf(m[1].value("color", json()))});
          }
          for (const auto& [key, value] : o.items()) self(self, value);
        } else if (o.is_array()) {
          for (const json& v : o) self(self, v);
        }
      };
      walk(walk, t);
    }
  }
  return figures;
}

TEST(Palettes, NoTwoLevelsLookAlikeAndEveryLevelsWallsLetTheEnemiesStandOut) {
  std::vector<std::string> templates = test::LevelTemplates();
  ASSERT_FALSE(templates.empty());
  std::vector<Palette> palettes;
  for (size_t i = 0; i < templates.size(); ++i) {
    json level = Read(test::AssetRoot() + "/" + templates[i] + ".json");
    ASSERT_FALSE(level.is_discarded()) << templates[i] << ": not readable";
    palettes.push_back(PaletteOf(level));
    EXPECT_TRUE(palettes.back().found) << templates[i] << ": no coloured walls or floor found";
  }
  for (size_t i = 0; i < palettes.size(); ++i)
    for (size_t j = i + 1; j < palettes.size(); ++j) {
      double walls = Delta(palettes[i].wall, palettes[j].wall);
      double floors = Delta(palettes[i].floor, palettes[j].floor);
      double apart = std::hypot(walls, floors);
      EXPECT_GE(apart, kPaletteApart)
          << "levels " << i + 1 << " and " << j + 1 << " look alike: walls "
          << Text(palettes[i].wall) << " and " << Text(palettes[j].wall) << " (" << Num(walls)
          << " apart), floors " << Text(palettes[i].floor) << " and " << Text(palettes[j].floor)
          << " (" << Num(floors) << "), " << Num(apart) << " in all";
    }
  std::vector<Figure> figures = Figures();
  ASSERT_GE(figures.size(), 5u) << "the enemy templates' bodies were not found";
  for (size_t i = 0; i < palettes.size(); ++i)
    for (const Figure& f : figures) {
      EXPECT_GE(Delta(palettes[i].wall, f.skin), kFromSkin)
          << "level " << i + 1 << ": " << f.name << "'s skin " << Text(f.skin)
          << " melts into the walls " << Text(palettes[i].wall);
      EXPECT_GE(Delta(palettes[i].wall, f.shirt), kFromShirt)
          << "level " << i + 1 << ": " << f.name << "'s shirt " << Text(f.shirt)
          << " melts into the walls " << Text(palettes[i].wall);
    }
}

// The measure itself, on colours whose differences are known.
TEST(Palettes, TheColourDifferenceIsCie76) {
  EXPECT_NEAR(Delta({1, 1, 1}, {0, 0, 0}), 100, 0.01);  // white to black: L* 100 to 0
  EXPECT_NEAR(ToLab({1, 0, 0}).l, 53.24, 0.05);         // sRGB red
  EXPECT_NEAR(ToLab({1, 0, 0}).a, 80.09, 0.1);
  EXPECT_NEAR(ToLab({0.5, 0.5, 0.5}).a, 0, 0.01);  // greys have no hue
  EXPECT_NEAR(ToLab({0.5, 0.5, 0.5}).b, 0, 0.01);
}

}  // namespace
}  // namespace fw::app
