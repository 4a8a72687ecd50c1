// The type registry: each component, asset or data-record type declares its scene-data fields
// and its named operations once. The data loader, the template copier, delayed calls,
// animation events, button bindings and path triggers all go through it.
//
//   // Fan.h: needs only engine/core/FieldsFwd.h
//   struct Fan : Component {
//     static constexpr const char* TypeName = "Fan";
//     static void Describe(TypeBuilder<Fan>& t);
//   };
//   // Fan.cpp: includes engine/core/Fields.h, where Field() and Op() are defined
//   void Fan::Describe(TypeBuilder<Fan>& t) { t.Field("runTime", &Fan::runTime); }
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace fw {

class Component;
class GameObject;
class Collider;
struct Contact;
struct TypeInfo;

/// The argument a named operation is called with from data: none, a number, a flag, a text or
/// an object of the scene.
using OpArg = std::variant<std::monostate, double, bool, std::string, Ref<GameObject>>;
enum class ArgKind { None, Number, Bool, String, Object };
const char* ArgKindName(ArgKind k);

/// Reads field values from data: errors are collected with the JSON pointer of the value.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// Records an error at the current position.
  virtual void Error(std::string message) = 0;
  /// Enters and leaves a member or an array element (for the JSON pointer of errors).
  virtual void Push(std::string key) = 0;
  virtual void Pop() = 0;
  /// An object named by a reference value: {"ref": "id or id/child/path"} inside this file, or
  /// {"template": "folder/name"} for a template root. Null (after an error) if it cannot be found.
  virtual GameObject* ResolveObject(const nlohmann::json& value) = 0;
  /// A data asset of `type` named by {"asset": "folder/name"}. Null (after an error) if missing.
  virtual std::shared_ptr<const void> ResolveAsset(const nlohmann::json& value,
                                                   const TypeInfo& type) = 0;
  /// The template `name`, to be loaded when it is first used (TemplateRef): what loads it then,
  /// or null (after an error) if there is no such template to load.
  virtual std::function<GameObject*()> DeferTemplate(const std::string& name) {
    Error("template '" + name + "' cannot be named here");
    return nullptr;
  }
};

/// Maps references inside a copied hierarchy to the copy's own parts.
class CopyContext {
 public:
  virtual ~CopyContext() = default;
  virtual GameObject* MapObject(GameObject* original) const = 0;
  virtual Component* MapComponent(Component* original) const = 0;
};

struct FieldInfo {
  std::string name;
  /// What the data must hold, for error messages ("a number", "a reference to an object").
  std::string expected;
  std::function<void(void* owner, const nlohmann::json& value, ReadContext& ctx)> read;
  std::function<void(void* dst, const void* src, const CopyContext& map)> copy;
  /// The field's value on `owner` as data would write it ("4", "[0, 1, 0]", "none"), for the
  /// data format reference; empty where a value has no short form.
  std::function<std::string(const void* owner)> show;
  /// The record type the field holds (itself or in a list), for the reference; else null.
  const TypeInfo* record = nullptr;
  /// What the field means to a designer, in one line (the data format reference shows it).
  std::string doc;
  /// Writes the JSON Schema of the field's value (records as {"$ref": "#/$defs/NAME"}).
  void (*schema)(nlohmann::json& out) = nullptr;
};

struct Operation {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component& self, const OpArg& arg)> call;
  /// The member function of a component's operation without argument, to find its name from
  /// the member (null for the others).
  void (Component::*member)() = nullptr;
  /// What calling it does, in one line (the data format reference shows it).
  std::string doc;
};

struct TypeInfo {
  enum class Kind { Component, Asset, Record };
  std::string name;
  Kind kind = Kind::Component;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<void>()> createAsset;
  /// A record with its defaults (records only; the data format reference reads them).
  std::function<std::shared_ptr<void>()> createRecord;
  std::vector<FieldInfo> fields;
  std::vector<Operation> ops;
  /// What is wrong with a loaded value beyond its field types ("triggers/2/target: no target"),
  /// for types that have `std::vector<std::string> Problems()`. The loader reports each line.
  std::function<std::vector<std::string>(void* owner)> problems;
  // Which handlers the type overrides, so the world calls only those.
  bool hasPhysicsStep = false, hasFrame = false, hasLateFrame = false, hasPause = false;
  /// Overrides any contact handler / any trigger handler (physics skips the others).
  bool hasContact = false, hasTrigger = false;

  const FieldInfo* FindField(std::string_view n) const;
  const Operation* FindOp(std::string_view n) const;
};

/// Declares a type's fields and operations. Member templates are defined in Fields.h.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  /// A scene-data field, read from data under `name` and copied with the object.
  /// `doc` says in one line what it means to a designer.
  template <class V>
  TypeBuilder& Field(const char* name, V T::*member, const char* doc = "");
  /// A named operation with no argument or one argument (number, flag, text, object); `doc`
  /// says in one line what calling it does.
  template <class R, class... A>
  TypeBuilder& Op(const char* name, R (T::*method)(A...), const char* doc = "");
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

namespace detail {
std::string DemangledName(const std::type_info& t);

template <class T>
concept HasTypeName = requires {
  T::TypeName;
};
template <class T>
concept HasDescribe = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};
template <class T>
concept HasProblems = requires(T& t) {
  { t.Problems() } -> std::same_as<std::vector<std::string>>;
};

template <class T>
TypeInfo MakeTypeInfo() {
  TypeInfo info;
  if constexpr (HasTypeName<T>) {
    info.name = T::TypeName;
  } else {
    info.name = DemangledName(typeid(T));
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    info.kind = TypeInfo::Kind::Component;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    info.hasPhysicsStep = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
    info.hasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    info.hasLateFrame = !std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
    info.hasPause = !std::is_same_v<decltype(&T::OnPause), void (Component::*)(bool)>;
    using ContactFn = void (Component::*)(const Contact&);
    using TriggerFn = void (Component::*)(Collider&);
    info.hasContact = !std::is_same_v<decltype(&T::OnContactBegin), ContactFn> ||
                      !std::is_same_v<decltype(&T::OnContactStay), ContactFn> ||
                      !std::is_same_v<decltype(&T::OnContactEnd), ContactFn>;
    info.hasTrigger = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn> ||
                      !std::is_same_v<decltype(&T::OnTriggerStay), TriggerFn> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>;
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    info.kind = TypeInfo::Kind::Asset;
    info.createAsset = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  } else {
    info.kind = TypeInfo::Kind::Record;
    if constexpr (std::is_default_constructible_v<T>)
      info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }
  if constexpr (HasDescribe<T>) {
    TypeBuilder<T> builder(info);
    T::Describe(builder);
  }
  if constexpr (HasProblems<T>) {
    info.problems = [](void* owner) { return static_cast<T*>(owner)->Problems(); };
  }
  return info;
}
}  // namespace detail

/// The one type record of T, built on first use.
template <class T>
const TypeInfo& TypeInfoOf() {
  static const TypeInfo info = detail::MakeTypeInfo<T>();
  return info;
}

/// Looks types up by name for the data loader.
class Registry {
 public:
  static Registry& Default();
  /// Makes a component or asset type loadable by its TypeName.
  template <class T>
  void Add() {
    AddInfo(TypeInfoOf<T>());
  }
  void AddInfo(const TypeInfo& info);
  const TypeInfo* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::vector<const TypeInfo*> types_;
};

}  // namespace fw
