// A pressable interface button. Its click runs the bindings written in the scene data (an
// object and one of its named operations) and then the listeners code added at run time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace fw {

/// The argument a binding passes: nothing, a number, a flag, a text or a scene object.
/// In data: null (or absent), 3, true, "text", {"ref": "id/child"}.
struct BindingArgument {
  OpArg value;
};

template <>
struct FieldCodec<BindingArgument> {
  static constexpr const char* expected = "null, a number, true or false, a text or a reference";
  static void Read(BindingArgument& v, const nlohmann::json& j, ReadContext& ctx);
  static void Copy(BindingArgument& dst, const BindingArgument& src, const CopyContext& map);
};

/// One persistent call of a click event: `operation` of a component on `target`. With
/// `component` empty the first component that has the operation is used. The operation name
/// "SetActive" on component "GameObject" (or with no component offering it) switches the target
/// object itself on or off.
struct ButtonBinding {
  Ref<GameObject> target;
  std::string component;
  std::string operation;
  BindingArgument argument;

  static void Describe(TypeBuilder<ButtonBinding>& t);
};

/// A click event: data bindings, then run-time listeners, each in its own guarded call so one
/// that throws is logged and the rest still run.
class ClickEvent {
 public:
  using Listener = std::function<void()>;
  using ListenerId = int;

  std::vector<ButtonBinding> bindings;

  /// Adds a listener; the id removes it again.
  ListenerId AddListener(Listener fn);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  /// Runs every binding and listener. `owner` names the event in warnings.
  void Invoke(const Component& owner) const;

  /// Why `binding` cannot run, or empty when it can (used when a button starts, so a broken
  /// binding is reported before anybody presses it).
  static std::string Check(const ButtonBinding& binding);

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextId_ = 1;
};

/// In data a click event is its list of bindings. A copied button gets the bindings (pointing
/// into the copy where they pointed into the original) but none of the run-time listeners.
template <>
struct FieldCodec<ClickEvent> {
  static constexpr const char* expected = "a list of bindings {target, operation, argument}";
  static void Read(ClickEvent& v, const nlohmann::json& j, ReadContext& ctx);
  static void Copy(ClickEvent& dst, const ClickEvent& src, const CopyContext& map);
};

class Button final : public Component, public PointerHandler {
 public:
  static constexpr const char* TypeName = "Button";

  /// A button that is not interactable shows its disabled colour and ignores presses, but
  /// still keeps pointers from what lies under it.
  bool interactable = true;
  /// The graphic tinted by the button's state; empty: the graphic on the button's own object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  ClickEvent onClick;

  static void Describe(TypeBuilder<Button>& t);

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

  /// Clicks the button as a pointer would (the autopilot presses through pointers; this is
  /// for code and tests). Does nothing unless the button can react.
  void Press();
  /// Interactable here and in every canvas group above.
  bool IsInteractable() const;
  bool pressed() const { return pressedBy_ >= 0; }

 private:
  Graphic* Target() const;
  int pressedBy_ = -1;       // the pointer holding the button down, or -1
  bool clickArmed_ = false;  // released by the pointer that pressed it: one click may follow
};

}  // namespace fw
