// Buttons: pressed state, tint, and click events with data bindings and run-time listeners.
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace fw {

// ---------------------------------------------------------------- binding arguments

void FieldCodec<BindingArgument>::Read(BindingArgument& v, const nlohmann::json& j,
                                       ReadContext& ctx) {
  if (j.is_null()) {
    v.value = std::monostate{};
  } else if (j.is_boolean()) {
    v.value = j.get<bool>();
  } else if (j.is_number()) {
    double d = j.get<double>();
    // NaN compares false with every limit, so it needs the isfinite test of its own. Exactly 1e9
    // passes; 1000000001 is an error and leaves v as it was.
    if (!std::isfinite(d) || std::abs(d) > 1e9)
      return ctx.Error("expected a number (finite, at most 1e9 in size)");
    v.value = d;
  } else if (j.is_string()) {
    v.value = j.get<std::string>();
  } else if (j.is_object()) {
    // When the reference does not resolve to an object, v keeps the value it had.
    if (GameObject* o = ctx.ResolveObject(j)) v.value = Ref<GameObject>(o);
  } else {
    ctx.Error(std::string("expected ") + expected);
  }
}

void FieldCodec<BindingArgument>::Copy(BindingArgument& dst, const BindingArgument& src,
                                       const CopyContext& map) {
  // An object reference goes through the map so the copy can point at its own counterpart. A null
  // one stays a reference, so KindOf still sees an Object and not None.
  if (auto* r = std::get_if<Ref<GameObject>>(&src.value))
    dst.value = Ref<GameObject>(r->get() ? map.MapObject(r->get()) : nullptr);
  else
    dst.value = src.value;
}

void FieldCodec<ClickEvent>::Read(ClickEvent& v, const nlohmann::json& j, ReadContext& ctx) {
  FieldCodec<std::vector<ButtonBinding>>::Read(v.bindings, j, ctx);
}

// Only the bindings are written; the listeners already on dst stay as they are.
void FieldCodec<ClickEvent>::Copy(ClickEvent& dst, const ClickEvent& src, const CopyContext& map) {
  FieldCodec<std::vector<ButtonBinding>>::Copy(dst.bindings, src.bindings, map);
}

// ---------------------------------------------------------------- click events

namespace {

// Relies on the order of the alternatives in OpArg: reordering them there means changing these
// indices. Index 0, the empty value, falls to None.
ArgKind KindOf(const OpArg& a) {
  switch (a.index()) {
    case 1:
      return ArgKind::Number;
    case 2:
      return ArgKind::Bool;
    case 3:
      return ArgKind::String;
    case 4:
      return ArgKind::Object;
    default:
      return ArgKind::None;
  }
}

// What a binding leads to: either component with op, or setActiveOn. Test error first, because the
// other members may be filled in even when it is set, as with an argument of the wrong kind.
struct Resolved {
  Component* component = nullptr;
  const Operation* op = nullptr;
  GameObject* setActiveOn = nullptr;  // the built-in GameObject.SetActive
  std::string error;
};

// Looks everything up by name on each call and stores nothing, so Check and Invoke judge a binding
// by the same rules against the components present at that moment.
Resolved Resolve(const ButtonBinding& b) {
  Resolved r;
  GameObject* o = b.target.get();
  if (!o) {
    r.error = "its target object is missing";
    return r;
  }
  bool objectItself = b.component == "GameObject";
  if (!objectItself) {
    for (Component* c : o->components()) {
      // An empty component name lets every type through, so the first component offering the
      // operation wins.
      if (!b.component.empty() && c->type().name != b.component) continue;
      if (const Operation* op = c->type().FindOp(b.operation)) {
        r.component = c;
        r.op = op;
        break;
      }
    }
  }
  if (!r.op) {
    // Reached only after the search found nothing, so with an empty component name a component's
    // own SetActive operation goes before the built-in one.
    if ((objectItself || b.component.empty()) && b.operation == "SetActive") {
      r.setActiveOn = o;
      if (KindOf(b.argument.value) != ArgKind::Bool)
        r.error = "SetActive of '" + o->name + "' takes true or false";
      return r;
    }
    r.error = "'" + o->name + "' has no " +
              (b.component.empty() ? std::string("component") : b.component) +
              " with the operation '" + b.operation + "'";
    return r;
  }
  // The kinds must match exactly, with no conversion: the number 1 is refused where a Bool is
  // wanted, and an operation without an argument needs a null one.
  if (KindOf(b.argument.value) != r.op->arg)
    r.error = "operation '" + b.operation + "' of " + r.component->DebugName() + " takes " +
              ArgKindName(r.op->arg) + ", the binding gives " +
              ArgKindName(KindOf(b.argument.value));
  return r;
}

}  // namespace

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer listener.
ClickEvent::ListenerId ClickEvent::AddListener(Listener fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void ClickEvent::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

std::string ClickEvent::Check(const ButtonBinding& binding) {
  return Resolve(binding).error;
}

void ClickEvent::Invoke(const Component& owner) const {
  World& w = owner.world();
  // Copies: a call may add or remove listeners of this very event.
  auto bindingsNow = bindings;
  auto listenersNow = listeners_;
  for (size_t i = 0; i < bindingsNow.size(); ++i) {
    const ButtonBinding& b = bindingsNow[i];
    // Resolved just before its call, so it sees what the earlier bindings of this same click
    // changed.
    Resolved r = Resolve(b);
    if (!r.error.empty()) {
      Log::Warning("click binding " + std::to_string(i) + " of " + owner.DebugName() +
                   " not run: " + r.error);
      continue;
    }
    std::string what = b.operation + " (clicked on " + owner.DebugName() + ")";
    if (r.setActiveOn) {
      // Cannot throw: Resolve reports an error for SetActive unless the argument holds a bool.
      bool on = std::get<bool>(b.argument.value);
      Ref<GameObject> target(r.setActiveOn);
      w.Guard(what.c_str(), &owner, [&] {
        if (target) target->SetActive(on);
      });
      continue;
    }
    Ref<Component> target(r.component);
    w.Guard(what.c_str(), r.component, [&] {
      if (target) r.op->call(*target, b.argument.value);
    });
  }
  // Not a structured binding: the browser build's compiler cannot capture one in a lambda.
  for (auto& listener : listenersNow) w.Guard("click listener", &owner, [&] { listener.second(); });
}

// ---------------------------------------------------------------- the button

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable, "It can be pressed")
      .Field("targetGraphic", &Button::targetGraphic, "The image that takes the button's colours")
      .Field("normalColor", &Button::normalColor, "Its colour at rest")
      .Field("pressedColor", &Button::pressedColor, "Its colour while a finger is on it")
      .Field("disabledColor", &Button::disabledColor, "Its colour while it cannot be pressed")
      .Field("onClick", &Button::onClick, "The operations called when it is pressed")
      .Op("Press", &Button::Press, "Presses it as a finger would");
}

// Only warns. The binding stays in the list and is resolved again on each click, so it runs if its
// target has become valid by then.
void Button::OnStart() {
  for (size_t i = 0; i < onClick.bindings.size(); ++i) {
    std::string error = ClickEvent::Check(onClick.bindings[i]);
    if (!error.empty())
      Log::Warning("click binding " + std::to_string(i) + " of " + DebugName() + ": " + error);
  }
}

// Sets the tint anew every frame, so a change of interactable, of a group above or of the colours
// shows without any notification. The disabled colour wins over the pressed one.
void Button::OnFrame() {
  if (Graphic* g = Target()) {
    if (!IsInteractable())
      g->SetTint(disabledColor);
    else
      g->SetTint(pressed() ? pressedColor : normalColor);
  }
}

// Forgets a press in progress, so the pointer's later up no longer matches and arms no click.
void Button::OnDisable() {
  pressedBy_ = -1;
  clickArmed_ = false;
  if (Graphic* g = Target()) g->SetTint(normalColor);
}

void Button::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable()) return;
  // The latest pointer takes over: if 0 and then 1 go down, the up of 0 is ignored and the up of 1
  // arms the click.
  pressedBy_ = e.pointerId;
  if (Graphic* g = Target()) g->SetTint(pressedColor);
}

void Button::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != pressedBy_) return;
  pressedBy_ = -1;
  // The click that follows this up is the press's one click.
  clickArmed_ = true;
  if (Graphic* g = Target()) g->SetTint(IsInteractable() ? normalColor : disabledColor);
}

void Button::OnPointerClick(const PointerEventData&) {
  // Once per press, and only for a press that began while the button could act.
  if (!clickArmed_) return;
  // Cleared before Press, so a click arriving while the handlers run finds nothing armed.
  clickArmed_ = false;
  Press();
}

void Button::Press() {
  // Tested again here because the state may have changed since the pointer went down, and because
  // code can call this directly without any pointer.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke(*this);
}

bool Button::IsInteractable() const {
  return interactable && ui::Place(gameObject()).interactable;
}

// Null when no graphic is assigned and the object has none; callers must test for it.
Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Graphic>();
}

void ButtonBinding::Describe(TypeBuilder<ButtonBinding>& t) {
  t.Field("target", &ButtonBinding::target, "The object whose component is called")
      .Field("component", &ButtonBinding::component,
             "The component's type; empty calls every component with the operation")
      .Field("operation", &ButtonBinding::operation, "The operation called")
      .Field("argument", &ButtonBinding::argument, "The operation's argument, if it takes one");
}

}  // namespace fw
