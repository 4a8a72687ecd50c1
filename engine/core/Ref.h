// Handles to scene objects and components that read as empty once their target is destroyed.
//
// Every object and component owns an anchor; a Ref shares it. Destroying the target clears the
// anchor, so every Ref to it reads null from then on, never dangling. Copying a Ref costs one
// reference-count increment; reading it costs two loads.
//
// `->` and `*` on an empty Ref are a fault of the caller: debug and sanitizer builds stop there
// with an assertion (release builds check nothing). Test with `if (ref)` or use get().
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace fw {

class GameObject;
class Component;

namespace detail {
/// The shared cell behind every Ref: a pointer that is cleared when the target dies.
struct Anchor {
  void* target = nullptr;
};
}  // namespace detail

/// A weak handle to a GameObject or to a component of type T (any Component subclass).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Wraps a live target (or null). Implemented in Object.h, where anchors are reachable.
  Ref(T* target);
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : anchor_(other.anchor_) {}

  T* get() const {
    if (!anchor_ || !anchor_->target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return static_cast<GameObject*>(anchor_->target);
    } else {
      return static_cast<T*>(static_cast<Component*>(anchor_->target));
    }
  }
  T* operator->() const {
    T* target = get();
    assert(target && "-> on an empty Ref: its target was never set or is gone");
    return target;
  }
  T& operator*() const {
    T* target = get();
    assert(target && "* on an empty Ref: its target was never set or is gone");
    return *target;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { anchor_.reset(); }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace fw
