// A template named in data ({"template": "levels/Level01"}) and loaded the first time it is
// asked for, not when the file naming it is read: a list of thirty levels costs nothing at the
// start but the name check of each, and a level is read from its file when it is first built.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace fw {

class GameObject;

class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(std::nullptr_t) {}
  /// A template already at hand (code and tests).
  TemplateRef(Ref<GameObject> loaded) : loaded_(std::move(loaded)) {}
  /// The template `name`, which `load` reads when it is first asked for.
  TemplateRef(std::string name, std::function<GameObject*()> load)
      : name_(std::move(name)), load_(std::move(load)) {}

  /// It names or holds a template (which may still fail to load).
  explicit operator bool() const { return loaded_ || load_; }
  /// The name it was given in data; empty for a template handed over by code.
  const std::string& name() const { return name_; }
  /// The template, read on the first call; null if it cannot be (the loader logs why).
  GameObject* get() const;

 private:
  std::string name_;
  std::function<GameObject*()> load_;
  mutable Ref<GameObject> loaded_;
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* expected = "a template {\"template\": \"folder/name\"} or null";
  static void Read(TemplateRef& v, const nlohmann::json& j, ReadContext& ctx);
};

}  // namespace fw
