// Templates named in data, loaded on first use.
#include "engine/core/TemplateRef.h"

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace fw {

GameObject* TemplateRef::get() const {
  if (!loaded_ && load_) {
    // The store keeps what it loaded; a template that failed is tried (and logged) again.
    if (GameObject* t = load_()) loaded_ = Ref<GameObject>(t);
  }
  return loaded_.get();
}

void FieldCodec<TemplateRef>::Read(TemplateRef& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  auto it = j.is_object() && j.size() == 1 ? j.find("template") : j.end();
  if (!j.is_object() || j.size() != 1 || it == j.end() || !it->is_string())
    return ctx.Error(std::string("expected ") + expected);
  std::string name = it->get<std::string>();
  std::function<GameObject*()> load = ctx.DeferTemplate(name);
  if (load) v = TemplateRef(std::move(name), std::move(load));
}

}  // namespace fw
