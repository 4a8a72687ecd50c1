// The check at every entry of the physics layer that takes numbers from game code.
#pragma once

#include <initializer_list>

namespace fw {
class Component;
}

namespace fw::physics_detail {

/// Whether every one of `values` given to `who`'s `call` is a finite number. One that is not (a
/// NaN from a division by zero upstream) would spread through the solver and drop the body from
/// every query, so the caller refuses the call and keeps its last good values; the first refusal
/// of each body or collider (`warned` is its own flag) is logged as a warning naming it.
bool CheckFinite(const Component& who, const char* call, std::initializer_list<float> values,
                 bool& warned);

}  // namespace fw::physics_detail
