// The group dots: counted from the level copy every frame, drawn as child images.
#include "game/ui/GroupDots.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"

namespace fw::game {

void GroupDots::Describe(TypeBuilder<GroupDots>& t) {
  t.Field("dotSize", &GroupDots::dotSize, "A dot's side, canvas units (shrinks to fit a long row)")
      .Field("gap", &GroupDots::gap, "The gap between two dots, canvas units")
      .Field("doneColor", &GroupDots::doneColor, "A beaten group's dot")
      .Field("todoColor", &GroupDots::todoColor, "A group still to beat");
}

void GroupDots::Count(const World& world, int& groups, int& beaten) {
  groups = beaten = 0;
  const GamePlay* play = GamePlay::Current(world);
  if (!play) return;
  const Transform* level = &play->transform().root();
  for (ObjectGroup* g : world.FindComponents<ObjectGroup>()) {
    if (g->gameObject().destroying() || &g->transform().root() != level) continue;
    if (g->allEnemy <= 0) continue;
    ++groups;
    if (g->allEnemyIsDead) ++beaten;
  }
  // Won: every group counts as beaten (the last may still be polling its dead).
  if (play->IsFinished()) beaten = groups;
}

void GroupDots::OnLateFrame() {
  int groups = 0, beaten = 0;
  Count(world(), groups, beaten);
  auto* self = gameObject().GetComponent<RectTransform>();
  float width = self ? self->size().x : 0;
  if (groups == groups_ && beaten == beaten_ && width == width_) return;
  groups_ = groups;
  beaten_ = beaten;
  width_ = width;
  Layout();
}

void GroupDots::Layout() {
  Transform& t = transform();
  // Dots beyond this level's groups stay, switched off, for a later level with more.
  while (t.childCount() < groups_) {
    GameObject& dot = world().CreateObject("Dot" + std::to_string(t.childCount()), &t);
    dot.AddComponent<RectTransform>();
    auto& img = dot.AddComponent<Image>();
    img.shape = ImageShape::Circle;
    img.raycastTarget = false;
  }
  for (int i = 0; i < t.childCount(); ++i) t.GetChild(i).gameObject().SetActive(i < groups_);
  if (groups_ <= 0) return;
  // The row fits the rectangle: a long one packs its dots closer and smaller.
  float size = dotSize, space = gap;
  float need = groups_ * size + (groups_ - 1) * space;
  if (width_ > 0 && need > width_) {
    float k = width_ / need;
    size *= k;
    space *= k;
  }
  float x0 = -(groups_ * size + (groups_ - 1) * space) / 2 + size / 2;
  for (int i = 0; i < groups_; ++i) {
    GameObject& dot = t.GetChild(i).gameObject();
    auto* rt = dot.GetComponent<RectTransform>();
    rt->anchoredPosition = {x0 + float(i) * (size + space), 0};
    rt->sizeDelta = {size, size};
    dot.GetComponent<Image>()->color = i < beaten_ ? doneColor : todoColor;
  }
}

}  // namespace fw::game
