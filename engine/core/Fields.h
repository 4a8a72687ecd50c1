// How field values are read from data and copied with their objects. Include this in the .cpp
// where a type's Describe is written, never in a header (headers take engine/core/FieldsFwd.h).
//
// Supported field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat (Euler
// degrees [x, y, z]), Color ([r, g, b] or [r, g, b, a]), enums (an integer, or a name where
// EnumNames is given), Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>, shared pointers to
// assets, records with their own Describe, and std::vector of any of these.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace fw {

/// An enum without names is read and shown by its number.
template <class E>
struct EnumNames {
  // The position of a name is the enum value it stands for, since the codec turns index i into
  // E(i). A specialisation must therefore list its names in value order from 0 without gaps: with
  // {"Off", "On"}, "On" reads as E(1).
  static constexpr std::array<const char*, 0> names{};
};

namespace detail {
// Reads exactly n numbers into out and reports the first mismatch. On false, out may already be
// partly filled, so callers read into a local array and touch their field only on true.
inline bool ReadNumbers(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx,
                        const char* what) {
  if (!j.is_array() || j.size() != n) {
    ctx.Error(std::string("expected ") + what);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ctx.Error(std::string("expected ") + what);
      return false;
    }
    double v = j[i].get<double>();
    // Checked on the double, before narrowing to float. The limit is inclusive: 1e9 passes in
    // either sign.
    if (!std::isfinite(v) || std::abs(v) > 1e9) {
      ctx.Error(std::string("expected ") + what + " (finite, at most 1e9 in size)");
      return false;
    }
    out[i] = float(v);
  }
  return true;
}

// These traits match a type by partial specialisation, so SchemaOf, ShowValue and ConvertArg can
// branch on the shape of a field type and, through Target, name the type inside it.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsAssetPtr : std::false_type {};
// Matches only pointers to const whose target derives from Asset; a shared_ptr to a mutable asset
// is not recognised as an asset field.
template <class T>
struct IsAssetPtr<std::shared_ptr<const T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
  using Target = T;
};
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static constexpr const char* expected = "true or false";
  static void Read(bool& v, const nlohmann::json& j, ReadContext& ctx) {
    // The field is assigned only after the check passes, so a wrong value in the data is reported
    // and the value the field already had stays. The other scalar codecs follow the same rule.
    if (!j.is_boolean()) return ctx.Error("expected true or false");
    v = j.get<bool>();
  }
};

template <>
struct FieldCodec<int> {
  static constexpr const char* expected = "a whole number";
  static void Read(int& v, const nlohmann::json& j, ReadContext& ctx) {
    // The JSON library keeps 2.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!j.is_number_integer()) return ctx.Error("expected a whole number");
    // Read as long long first, so that 3000000000 meets the range check instead of being cut down
    // to an int.
    auto n = j.get<long long>();
    if (n < -1000000000LL || n > 1000000000LL)
      return ctx.Error("expected a whole number of at most 1e9 in size");
    v = int(n);
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr const char* expected = "a number";
  static void Read(F& v, const nlohmann::json& j, ReadContext& ctx) {
    // Whole numbers are accepted too, so data may write 2 for 2.0.
    if (!j.is_number()) return ctx.Error("expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e9)
      return ctx.Error("expected a number (finite, at most 1e9 in size)");
    v = F(d);
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* expected = "a text";
  static void Read(std::string& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a text");
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* expected = "[x, y]";
  static void Read(Vec2& v, const nlohmann::json& j, ReadContext& ctx) {
    float f[2];
    if (detail::ReadNumbers(j, f, 2, ctx, "[x, y]")) v = {f[0], f[1]};
  }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* expected = "[x, y, z]";
  static void Read(Vec3& v, const nlohmann::json& j, ReadContext& ctx) {
    float f[3];
    if (detail::ReadNumbers(j, f, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
  }
};

template <>
struct FieldCodec<Vec4> {
  static constexpr const char* expected = "[x, y, z, w]";
  static void Read(Vec4& v, const nlohmann::json& j, ReadContext& ctx) {
    float f[4];
    if (detail::ReadNumbers(j, f, 4, ctx, "[x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
  }
};

template <>
struct FieldCodec<Quat> {
  static constexpr const char* expected = "Euler angles [x, y, z] in degrees";
  static void Read(Quat& v, const nlohmann::json& j, ReadContext& ctx) {
    float f[3];
    // Data holds angles but the field holds a quaternion, so the conversion happens once, here;
    // ShowValue converts back for display.
    if (detail::ReadNumbers(j, f, 3, ctx, "Euler angles [x, y, z] in degrees"))
      v = math::Euler(Vec3{f[0], f[1], f[2]});
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* expected = "a colour [r, g, b] or [r, g, b, a], each 0..1";
  static void Read(Color& v, const nlohmann::json& j, ReadContext& ctx) {
    // Starts at 1 so that a colour of three numbers is opaque: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
    float f[4] = {1, 1, 1, 1};
    // Anything that is not an array counts as size 0 and fails the next test, so n is 3 or 4 by
    // the time it bounds the writes into f.
    size_t n = j.is_array() ? j.size() : 0;
    if (n != 3 && n != 4) return ctx.Error(std::string("expected ") + expected);
    if (!detail::ReadNumbers(j, f, n, ctx, expected)) return;
    for (size_t i = 0; i < n; ++i)
      if (f[i] < 0 || f[i] > 1) return ctx.Error(std::string("expected ") + expected);
    v = {f[0], f[1], f[2], f[3]};
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* expected = "one of the names of the enum, or its number";
  static void Read(E& v, const nlohmann::json& j, ReadContext& ctx) {
    constexpr auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      // The match is exact, including case, and the index found becomes the value.
      for (size_t i = 0; i < names.size(); ++i)
        if (j.get<std::string>() == names[i]) {
          v = E(i);
          return;
        }
      std::string all;
      for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
      return ctx.Error("expected one of: " + all);
    }
    if (!j.is_number_integer()) return ctx.Error(expected);
    auto n = j.get<long long>();
    // The range applies only where names exist: with two names, 0 and 1 pass and 2 is refused.
    // Testing the size first also keeps size() - 1 in the message from being computed on an empty
    // list.
    if (names.size() > 0 && (n < 0 || n >= (long long)names.size()))
      return ctx.Error("expected a number from 0 to " + std::to_string(names.size() - 1));
    v = E(n);
  }
};

/// References: {"ref": "id/child"} in this file, {"template": "folder/name"} for a template.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* expected = "a reference {\"ref\": ...} or null";
  static void Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx) {
    // An explicit null clears the reference, which differs from a failed lookup: that leaves v as
    // it was.
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    GameObject* o = ctx.ResolveObject(j);
    if (!o) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      v = Ref<GameObject>(o);
    } else if constexpr (std::is_same_v<T, Transform>) {
      v = Ref<Transform>(&o->transform());
    } else {
      T* c = o->GetComponent<T>();
      // Finding the object is not enough; a typed reference also needs a component of type T on
      // it, and without one v stays unchanged.
      if (!c)
        return ctx.Error("the object '" + o->name + "' has no " + TypeInfoOf<T>().name +
                         " component");
      v = Ref<T>(c);
    }
  }
  // A plain assignment would leave the copy pointing at the source's target, so the target is
  // passed through the map first. A source reference whose target is gone or was never set gives
  // an empty one.
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& map) {
    T* p = src.get();
    if (!p) {
      dst = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      dst = Ref<GameObject>(map.MapObject(p));
    } else {
      // The cast is unchecked: it relies on the map answering with a component of the same type as
      // the one it was given. Transforms take this path as well.
      dst = Ref<T>(static_cast<T*>(map.MapComponent(p)));
    }
  }
};

/// Shared read-only assets: {"asset": "folder/name"}.
template <class A>
struct FieldCodec<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static constexpr const char* expected = "an asset {\"asset\": ...} or null";
  static void Read(std::shared_ptr<const A>& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    auto p = ctx.ResolveAsset(j, TypeInfoOf<A>());
    // The cast is unchecked and relies on ResolveAsset keeping to the type passed to it. A null
    // result leaves v as it was.
    if (p) v = std::static_pointer_cast<const A>(p);
  }
};

/// Records: plain structs with their own Describe, read from a JSON object.
template <class R>
struct FieldCodec<R, std::enable_if_t<detail::HasDescribe<R> && !std::is_base_of_v<Component, R> &&
                                      !std::is_base_of_v<Asset, R>>> {
  static constexpr const char* expected = "an object";
  static void Read(R& v, const nlohmann::json& j, ReadContext& ctx);
  // Copies field by field through the described list, so references nested in a record are mapped
  // too. A member that Describe does not list keeps the value it has in dst.
  static void Copy(R& dst, const R& src, const CopyContext& map) {
    for (auto& f : TypeInfoOf<R>().fields) f.copy(&dst, &src, map);
  }
};

// The untyped reader behind every record codec. owner must point to an object of exactly the
// struct that type describes, because the read functions in its fields cast the pointer back
// without a check.
void ReadRecord(void* owner, const TypeInfo& type, const nlohmann::json& j, ReadContext& ctx);

template <class R>
void FieldCodec<R, std::enable_if_t<detail::HasDescribe<R> && !std::is_base_of_v<Component, R> &&
                                    !std::is_base_of_v<Asset, R>>>::Read(R& v,
                                                                         const nlohmann::json& j,
                                                                         ReadContext& ctx) {
  ReadRecord(&v, TypeInfoOf<R>(), j, ctx);
}

template <class V>
struct FieldCodec<std::vector<V>> {
  // The error message in Read spells this limit out as text, so the two must change together.
  static constexpr size_t kMaxElements = 100000;
  static constexpr const char* expected = "a list";
  static void Read(std::vector<V>& v, const nlohmann::json& j, ReadContext& ctx) {
    // Appended rather than concatenated: GCC 12 misreads `"..." + std::string` here as a
    // copy out of bounds (-Warray-bounds) once the element's codec is inlined.
    if (!j.is_array()) {
      std::string message = "expected a list of ";
      message += FieldCodec<V>::expected;
      return ctx.Error(std::move(message));
    }
    // Tested before the clear, so a list that is too long leaves the old contents in place.
    if (j.size() > kMaxElements) return ctx.Error("too many elements (at most 100000)");
    // Clearing first makes resize build every element afresh. Without it, elements left from the
    // previous list would show through wherever the data sets only some fields of a record.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      // The index becomes part of the path while the element is read, so a bad third element is
      // reported under "2". Each Push needs its Pop, or later errors would carry a stale index.
      ctx.Push(std::to_string(i));
      FieldCodec<V>::Read(v[i], j[i], ctx);
      ctx.Pop();
    }
  }
  static void Copy(std::vector<V>& dst, const std::vector<V>& src, const CopyContext& map) {
    dst.resize(src.size());
    // Goes through CopyField for each element, so a list of references is mapped one by one while
    // a list of numbers is simply assigned.
    for (size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], map);
  }
};

namespace detail {
// True when the codec of V has a Copy of its own. References, records and lists do; the codecs for
// numbers, texts, enums and asset pointers do not, so copied objects share their assets.
template <class V>
concept HasCopy = requires(V& d, const V& s, const CopyContext& m) {
  FieldCodec<V>::Copy(d, s, m);
};
}  // namespace detail

template <class V>
void CopyField(V& dst, const V& src, const CopyContext& map) {
  if constexpr (detail::HasCopy<V>)
    FieldCodec<V>::Copy(dst, src, map);
  else
    dst = src;
}

namespace detail {
inline std::string ShowNumber(double v) {
  char text[32];
  // Six significant digits hide the float rounding, so 0.1f shows as 0.1. Larger values are
  // shortened as well: 1234567 shows as 1.23457e+06, which suits display but not storage.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
inline std::string ShowNumbers(const float* v, size_t n) {
  std::string out = "[";
  for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + ShowNumber(v[i]);
  return out + "]";
}

// Looks through lists to the record inside, so a list of lists of R also yields R's type.
// Components and assets give null, since fields hold them by reference.
template <class V>
const TypeInfo* RecordTypeOf() {
  if constexpr (IsVector<V>::value) {
    return RecordTypeOf<typename V::value_type>();
  } else if constexpr (HasDescribe<V> && !std::is_base_of_v<Component, V> &&
                       !std::is_base_of_v<Asset, V>) {
    return &TypeInfoOf<V>();
  } else {
    return nullptr;
  }
}

template <class V>
concept HasSchema = requires(nlohmann::json& j) {
  FieldCodec<V>::Schema(j);
};

/// The JSON Schema of a value as data writes it, for editors and the data checks' own tests;
/// values read by a codec of their own are described by its `Schema`, else taken as they come.
template <class V>
void SchemaOf(nlohmann::json& out) {
  auto numbers = [&out](int n) {
    out = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
  };
  // The order of the branches matters: a codec's own Schema wins over everything, and bool must
  // come before the integral test because C++ counts it as an integral type.
  if constexpr (HasSchema<V>) {
    FieldCodec<V>::Schema(out);
  } else if constexpr (std::is_same_v<V, bool>) {
    out = {{"type", "boolean"}};
  } else if constexpr (std::is_integral_v<V>) {
    out = {{"type", "integer"}};
  } else if constexpr (std::is_arithmetic_v<V>) {
    out = {{"type", "number"}};
  } else if constexpr (std::is_same_v<V, std::string>) {
    out = {{"type", "string"}};
  } else if constexpr (std::is_same_v<V, Vec2>) {
    numbers(2);
  } else if constexpr (std::is_same_v<V, Vec3> || std::is_same_v<V, Quat>) {
    numbers(3);
  } else if constexpr (std::is_same_v<V, Vec4>) {
    numbers(4);
  } else if constexpr (std::is_same_v<V, Color>) {
    out = {{"type", "array"},
           {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
           {"minItems", 3},
           {"maxItems", 4}};
  } else if constexpr (std::is_enum_v<V>) {
    nlohmann::json names = nlohmann::json::array();
    for (auto* n : EnumNames<V>::names) names.push_back(n);
    // The braces build a JSON array of two objects, one accepting a listed name and the other a
    // number.
    out = {{"anyOf", {{{"enum", names}}, {{"type", "integer"}, {"minimum", 0}}}}};
  } else if constexpr (IsRef<V>::value) {
    out = {{"anyOf",
            {{{"type", "null"}},
             {{"type", "object"},
              {"properties", {{"ref", {{"type", "string"}}}}},
              {"required", {"ref"}},
              {"additionalProperties", false}},
             {{"type", "object"},
              {"properties", {{"template", {{"type", "string"}}}}},
              {"required", {"template"}},
              {"additionalProperties", false}}}}};
  } else if constexpr (IsAssetPtr<V>::value) {
    out = {{"anyOf",
            {{{"type", "null"}},
             {{"type", "object"},
              {"properties", {{"asset", {{"type", "string"}}}}},
              {"required", {"asset"}},
              {"additionalProperties", false}}}}};
  } else if constexpr (IsVector<V>::value) {
    nlohmann::json items;
    // Built in a separate value by recursion, then embedded, so nested lists produce nested item
    // schemas.
    SchemaOf<typename V::value_type>(items);
    out = {{"type", "array"}, {"items", items}};
  } else if constexpr (HasDescribe<V> && !std::is_base_of_v<Component, V> &&
                       !std::is_base_of_v<Asset, V>) {
    // Refers to the record by name instead of expanding it, which also keeps a record that
    // contains a list of itself finite. The complete schema must hold a definition under $defs
    // with this type name.
    out = {{"$ref", "#/$defs/" + TypeInfoOf<V>().name}};
  } else {
    out = nlohmann::json::object();
  }
}

/// A value in the form data writes it, for the data format reference.
template <class V>
std::string ShowValue(const V& v) {
  if constexpr (std::is_same_v<V, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<V>) {
    return ShowNumber(double(v));
  } else if constexpr (std::is_same_v<V, std::string>) {
    // Dumping as JSON adds the quotes and escapes, so the text appears as data would write it.
    return nlohmann::json(v).dump();
  } else if constexpr (std::is_same_v<V, Vec2>) {
    return ShowNumbers(&v.x, 2);
  } else if constexpr (std::is_same_v<V, Vec3>) {
    return ShowNumbers(&v.x, 3);
  } else if constexpr (std::is_same_v<V, Vec4>) {
    return ShowNumbers(&v.x, 4);
  } else if constexpr (std::is_same_v<V, Color>) {
    float f[4] = {v.r, v.g, v.b, v.a};
    return ShowNumbers(f, 4);
  } else if constexpr (std::is_same_v<V, Quat>) {
    Vec3 e = math::EulerAngles(v);
    // Brings angles above 180 down to their negative equal: 350 shows as -10 and 270 as -90, while
    // 180 stays.
    for (float* c : {&e.x, &e.y, &e.z})
      if (*c > 180) *c -= 360;
    return ShowNumbers(&e.x, 3);
  } else if constexpr (std::is_enum_v<V>) {
    auto& names = EnumNames<V>::names;
    // A negative value becomes a huge index here, fails the bound and is shown as its number, as
    // is a value past the last name.
    size_t i = size_t(v);
    if (i < names.size()) return nlohmann::json(names[i]).dump();
    return ShowNumber(double(int(v)));
  } else if constexpr (IsRef<V>::value || IsAssetPtr<V>::value) {
    // Only emptiness is shown; a reference or asset that is set gives an empty text, as does a
    // filled list below.
    return v ? "" : "none";
  } else if constexpr (IsVector<V>::value) {
    return v.empty() ? "[]" : "";
  } else if constexpr (requires {
                         { v.value } -> std::convertible_to<std::string>;
                       }) {
    return v.value.empty() ? "none" : nlohmann::json(std::string(v.value)).dump();
  } else {
    return "";
  }
}
}  // namespace detail

// Turns a typed member into an untyped FieldInfo. The lambdas keep the member pointer and restore
// the types T and V, so loaders and copiers can work on void pointers. The owner they receive must
// really point to a T.
template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, V T::*member, const char* doc) {
  FieldInfo f;
  f.name = name;
  f.doc = doc;
  f.schema = &detail::SchemaOf<V>;
  f.expected = FieldCodec<V>::expected;
  f.read = [member](void* owner, const nlohmann::json& j, ReadContext& ctx) {
    FieldCodec<V>::Read(static_cast<T*>(owner)->*member, j, ctx);
  };
  f.copy = [member](void* dst, const void* src, const CopyContext& map) {
    CopyField(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, map);
  };
  f.show = [member](const void* owner) {
    return detail::ShowValue(static_cast<const T*>(owner)->*member);
  };
  f.record = detail::RecordTypeOf<V>();
  // A later declaration of the same name (a kind overriding its body's field) replaces it.
  for (auto& existing : info_.fields)
    if (existing.name == f.name) {
      // A redeclared field keeps its place in the list, and the earlier description if it brings
      // none. With fields a and b, declaring a again leaves the order a, b.
      if (f.doc.empty()) f.doc = existing.doc;
      existing = std::move(f);
      return *this;
    }
  info_.fields.push_back(std::move(f));
  return *this;
}

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  // Bool comes first because it is also arithmetic. The branches must agree with those of
  // ConvertArg, which reads the alternative of the argument that this kind promises.
  if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_arithmetic_v<D>)
    return ArgKind::Number;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return ArgKind::String;
  else
    return ArgKind::Object;
}

/// Converts a data argument to the parameter type of an operation.
template <class A>
auto ConvertArg(const OpArg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    return std::get<bool>(arg);
  } else if constexpr (std::is_arithmetic_v<D>) {
    // Numbers arrive as double whatever the parameter type; for an int parameter 2.7 becomes 2.
    return D(std::get<double>(arg));
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    // A string_view result points into the text held by arg, so it is good only while arg lives; a
    // method that keeps the text must copy it.
    return D(std::get<std::string>(arg));
  } else {
    // A null object is passed on as a null pointer or an empty Ref, and so is an object lacking
    // the wanted component. Methods taking an object must be ready for that.
    GameObject* o = std::get<Ref<GameObject>>(arg).get();
    using P = std::remove_pointer_t<D>;
    if constexpr (std::is_same_v<D, GameObject*>) {
      return o;
    } else if constexpr (std::is_same_v<D, Transform*>) {
      return o ? &o->transform() : nullptr;
    } else if constexpr (std::is_pointer_v<D>) {
      return o ? o->GetComponent<P>() : nullptr;
    } else if constexpr (std::is_same_v<D, Ref<GameObject>>) {
      return Ref<GameObject>(o);
    } else if constexpr (std::is_same_v<D, Ref<Transform>>) {
      return Ref<Transform>(o ? &o->transform() : nullptr);
    } else {
      // Parameters that fit no branch, such as enums or a GameObject taken by reference, stop the
      // build here.
      static_assert(IsRef<D>::value, "operation argument must be bool, number, text or object");
      using C = typename IsRef<D>::Target;
      return Ref<C>(o ? o->GetComponent<C>() : nullptr);
    }
  }
}
}  // namespace detail

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Op(const char* name, R (T::*method)(A...), const char* doc) {
  static_assert(sizeof...(A) <= 1, "a named operation takes at most one argument");
  Operation op;
  op.name = name;
  op.doc = doc;
  // Only a method without argument or result gets its member recorded, the one shape
  // Component::Invoke can take as a member pointer. Other operations are reached by name.
  if constexpr (sizeof...(A) == 0) {
    // Seen as a member of Component, a base class's operation registered by a derived type
    // compares equal to the same member named through the base (Invoke(&Base::Step, ...)).
    if constexpr (std::is_base_of_v<Component, T> && std::is_void_v<R>)
      op.member = static_cast<void (Component::*)()>(method);
    op.arg = ArgKind::None;
    // The cast is unchecked, so the call must be made on a component that is a T. Any result of
    // the method is dropped.
    op.call = [method](Component& self, const OpArg&) { (static_cast<T&>(self).*method)(); };
  } else {
    using First = std::tuple_element_t<0, std::tuple<A...>>;
    // The kind and the conversion both come from First, which keeps what callers are told to
    // supply in step with what the lambda unpacks.
    op.arg = detail::ArgKindOf<First>();
    op.call = [method](Component& self, const OpArg& arg) {
      (static_cast<T&>(self).*method)(detail::ConvertArg<First>(arg));
    };
  }
  for (auto& existing : info_.ops)
    if (existing.name == op.name) {
      // As with fields, a repeated name replaces the entry in place, so each name occurs once and
      // a lookup finds the latest method. The member pointer is replaced along with it.
      if (op.doc.empty()) op.doc = existing.doc;
      existing = std::move(op);
      return *this;
    }
  info_.ops.push_back(std::move(op));
  return *this;
}

}  // namespace fw
