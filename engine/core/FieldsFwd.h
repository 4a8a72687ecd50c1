// What a type's declaration needs to take part in the type registry, and nothing more: a
// header declares `static void Describe(TypeBuilder<T>& t);` and writes the body in its .cpp,
// which includes engine/core/Fields.h (the field codecs and the JSON library).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace fw {

struct TypeInfo;
class ReadContext;
class CopyContext;
/// Declares a type's fields and operations (engine/core/TypeInfo.h; Field and Op are in
/// engine/core/Fields.h).
template <class T>
class TypeBuilder;
/// Names of an enum's values for data files; a header specialises it beside its enum with
/// `static constexpr std::array<const char*, N> names`.
template <class E>
struct EnumNames;
/// How a field type is read from data and copied; a header that brings a value type of its
/// own declares its specialisation beside it (`Read`, and `Copy` where references need mapping)
/// and defines it in its .cpp.
template <class V, class = void>
struct FieldCodec;

/// Base of data assets: read-only records loaded from assets/ and shared by reference
/// (the tuning settings, animation clips and controllers).
struct Asset {
  virtual ~Asset() = default;
};

}  // namespace fw
