// The registry of loadable types and record reading.
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Fields.h"

namespace fw {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Number:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::String:
      return "a text";
    case ArgKind::Object:
      return "a reference to an object";
  }
  // Reached by a value that no case above names, since the switch has no default.
  return "?";
}

// Scans in order, so the first of two equal names wins; the result points into `fields`, and null
// means no match.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const Operation* TypeInfo::FindOp(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

namespace detail {
std::string DemangledName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && s ? s.get() : t.name();
  // Keeps what follows the last "::", so "fw::Random" becomes "Random".
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

Registry& Registry::Default() {
  // Built on the first call, so code running during static initialization can already use it.
  static Registry r;
  return r;
}

// Keeps the address, not a copy: `info` must outlive its use here. A repeated name takes over the
// earlier entry's slot.
void Registry::AddInfo(const TypeInfo& info) {
  for (auto*& t : types_)
    if (t->name == info.name) {
      t = &info;
      return;
    }
  types_.push_back(&info);
}

const TypeInfo* Registry::Find(std::string_view name) const {
  for (auto* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> out;
  for (auto* t : types_) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// `owner` must be the object `type` describes, as nothing checks the void pointer. Fields absent
// from `j` are not touched.
void ReadRecord(void* owner, const TypeInfo& type, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Error("expected an object with the fields of " + type.name);
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = type.FindField(key);
    // Pushed before the branch, so an unknown key's error is also raised with the key in the
    // context.
    ctx.Push(key);
    if (!f)
      ctx.Error("unknown field '" + key + "' of " + type.name);
    else
      f->read(owner, value, ctx);
    ctx.Pop();
  }
}

}  // namespace fw
