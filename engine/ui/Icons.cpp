// The generated icons: buttons (play, next, restart, pause, close, gear), the super punch fist, the
// off-screen warning marker and a heart.
#include "engine/ui/Icons.h"

#include <algorithm>
#include <string>

namespace fw::ui {

namespace {

// Turns an icon name into a list of draw items. Table() holds each icon as parts laid out in a
// unit square; IconItems() finds the name, scales the parts into the caller's rectangle and
// resolves their ink into colours, while IconNames() lists the names of the same table. Parts come
// out in table order, which layered icons rely on: "warning" lists its disc before the marks that
// lie on it.
enum class Ink { Tint, Light, Dark };

// The table fills this by position, so the field order is part of the table's format: a field
// inserted in the middle would shift the values of the longer rows.
struct Part {
  DrawShape shape;
  Vec2 min, max;        // in the unit square, y up
  float radius = 0;     // fraction of the shorter side of the image
  float thickness = 0;  // the same
  // In degrees, as the table writes it; passed on unchanged, while radius and thickness scale with
  // the image.
  float rotation = 0;
  Ink ink = Ink::Tint;
};

struct Icon {
  std::string_view name;
  std::vector<Part> parts;
};

// Built on the first call and then shared. Rows may stop early: values left out take Part's
// defaults, so a short row has no rounding, no rotation and the tint ink.
const std::vector<Icon>& Table() {
  using S = DrawShape;
  static const std::vector<Icon> icons = {
      {"play", {{S::Triangle, {0.25f, 0.15f}, {0.85f, 0.85f}}}},
      {"next",
       {{S::Triangle, {0.1f, 0.2f}, {0.5f, 0.8f}}, {S::Triangle, {0.5f, 0.2f}, {0.9f, 0.8f}}}},
      {"restart",
       {{S::Ring, {0.12f, 0.12f}, {0.88f, 0.88f}, 0, 0.14f},
        {S::Triangle, {0.42f, 0.74f}, {0.72f, 1.0f}}}},
      {"pause",
       {{S::RoundedRect, {0.2f, 0.15f}, {0.4f, 0.85f}, 0.06f},
        {S::RoundedRect, {0.6f, 0.15f}, {0.8f, 0.85f}, 0.06f}}},
      {"close",
       {{S::RoundedRect, {0.05f, 0.42f}, {0.95f, 0.58f}, 0.07f, 0, 45},
        {S::RoundedRect, {0.05f, 0.42f}, {0.95f, 0.58f}, 0.07f, 0, -45}}},
      {"fist",
       {{S::RoundedRect, {0.18f, 0.1f}, {0.82f, 0.62f}, 0.14f},
        {S::RoundedRect, {0.18f, 0.56f}, {0.34f, 0.86f}, 0.07f},
        {S::RoundedRect, {0.34f, 0.58f}, {0.50f, 0.90f}, 0.07f},
        {S::RoundedRect, {0.50f, 0.58f}, {0.66f, 0.90f}, 0.07f},
        {S::RoundedRect, {0.66f, 0.56f}, {0.82f, 0.84f}, 0.07f},
        {S::RoundedRect, {0.06f, 0.3f}, {0.5f, 0.46f}, 0.07f, 0, 25},
        {S::RoundedRect, {0.3f, 0.56f}, {0.7f, 0.6f}, 0.02f, 0, 0, Ink::Dark}}},
      {"warning",
       {{S::Ellipse, {0, 0}, {1, 1}},
        {S::RoundedRect, {0.42f, 0.38f}, {0.58f, 0.84f}, 0.07f, 0, 0, Ink::Light},
        {S::Ellipse, {0.41f, 0.12f}, {0.59f, 0.3f}, 0, 0, 0, Ink::Light}}},
      {"gear",
       {{S::RoundedRect, {0.41f, 0.04f}, {0.59f, 0.96f}, 0.04f},
        {S::RoundedRect, {0.41f, 0.04f}, {0.59f, 0.96f}, 0.04f, 0, 45},
        {S::RoundedRect, {0.41f, 0.04f}, {0.59f, 0.96f}, 0.04f, 0, 90},
        {S::RoundedRect, {0.41f, 0.04f}, {0.59f, 0.96f}, 0.04f, 0, 135},
        {S::Ellipse, {0.17f, 0.17f}, {0.83f, 0.83f}},
        {S::Ellipse, {0.36f, 0.36f}, {0.64f, 0.64f}, 0, 0, 0, Ink::Dark}}},
      {"aim",
       {{S::Ring, {0.06f, 0.06f}, {0.94f, 0.94f}, 0, 0.12f},
        {S::Ellipse, {0.4f, 0.4f}, {0.6f, 0.6f}}}},
      {"dot",
       {{S::Ellipse, {0, 0}, {1, 1}},
        {S::Ellipse, {0.28f, 0.28f}, {0.72f, 0.72f}, 0, 0, 0, Ink::Light}}},
      {"heart",
       {{S::Ellipse, {0.05f, 0.4f}, {0.55f, 0.9f}},
        {S::Ellipse, {0.45f, 0.4f}, {0.95f, 0.9f}},
        {S::Triangle, {0.13f, 0.05f}, {0.87f, 0.7f}, 0, 0, -90}}},
  };
  return icons;
}

}  // namespace

const std::vector<std::string_view>& IconNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (auto& i : Table()) n.push_back(i.name);
    return n;
  }();
  return names;
}

std::vector<DrawItem> IconItems(std::string_view name, const Rect& rect, Color color) {
  std::vector<DrawItem> out;
  auto it = std::find_if(Table().begin(), Table().end(), [&](auto& i) { return i.name == name; });
  // AddImage reads an empty result as an unknown name, so an icon needs at least one part.
  if (it == Table().end()) return out;
  Vec2 size = rect.size();
  // Positions stretch with each axis, but radius and thickness follow the shorter side, so corners
  // stay round. In a 200 x 100 rectangle the left pause bar spans x 40 to 80 and y 15 to 85, with
  // radius 6.
  float side = std::min(size.x, size.y);
  for (const Part& p : it->parts) {
    DrawItem d;
    d.shape = p.shape;
    d.rect = {rect.min + p.min * size, rect.min + p.max * size};
    d.radius = p.radius * side;
    d.thickness = p.thickness * side;
    d.rotation = p.rotation;
    switch (p.ink) {
      case Ink::Tint:
        d.color = color;
        break;
      case Ink::Light:
        // Light ignores the tint but keeps its alpha, so the whole icon fades together.
        d.color = {1, 1, 1, color.a};
        break;
      case Ink::Dark:
        d.color = {color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a};
        break;
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace fw::ui
