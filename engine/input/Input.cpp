// Turning raw finger, mouse and key events into per-frame touches, pointer events and keys.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace fw {
namespace {

// Queues raw input events and applies them in one batch per frame. Push only stores an event;
// BeginFrame drops the touches that ended last frame, resets the per-frame state, runs the queue
// through Apply in arrival order, then works out movement. Touches, fingers and previous positions
// are parallel vectors, so one index must mean the same finger in all three. Events also convert
// to and from JSON, and malformed input throws std::invalid_argument.
constexpr std::array<const char*, 9> kKindNames = {"fingerDown",   "fingerMove", "fingerUp",
                                                   "fingerCancel", "mouseMove",  "mouseDown",
                                                   "mouseUp",      "keyDown",    "keyUp"};

// Names in Key's order.
// clang-format off
constexpr std::array<std::string_view, size_t(Key::Count)> kKeyNames = {
    "Unknown",
    "Space", "Enter", "Escape", "Tab", "Backspace",
    "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
// clang-format on

bool Live(const Touch& t) {
  // An ended or canceled touch stays in the list until the next BeginFrame, so lookups have to
  // skip it.
  return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Comparing sizes first keeps std::equal from reading past the end of b. The unsigned char casts
  // matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

}  // namespace

std::string_view KeyName(Key key) {
  return key >= Key::Unknown && key < Key::Count ? kKeyNames[size_t(key)] : kKeyNames[0];
}

Key KeyFromName(std::string_view name) {
  // Starts at 1, so the text "Unknown" and a name that matches nothing give the same result.
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (SameIgnoringCase(name, kKeyNames[i])) return Key(i);
  return Key::Unknown;
}

nlohmann::json InputEvent::ToJson() const {
  return {{"kind", kKindNames[size_t(kind)]}, {"id", id}, {"x", position.x}, {"y", position.y}};
}

InputEvent InputEvent::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("an input event must be an object");
  InputEvent e;
  auto kind = j.find("kind");
  if (kind == j.end() || !kind->is_string())
    throw std::invalid_argument("an input event needs a \"kind\" text");
  auto name = std::find(kKindNames.begin(), kKindNames.end(), kind->get<std::string>());
  if (name == kKindNames.end())
    throw std::invalid_argument("unknown input event kind '" + kind->get<std::string>() + "'");
  // The index in the name table becomes the enum value, so "mouseMove" at index 4 gives Kind(4).
  // Reordering one without the other would misread events.
  e.kind = Kind(name - kKindNames.begin());
  auto id = j.find("id");
  // A whole number that fits: a float such as 1e42 has no integer to convert to.
  if (id == j.end() || !id->is_number_integer() ||
      (id->is_number_unsigned() && id->get<unsigned long long>() > (unsigned long long)LLONG_MAX))
    throw std::invalid_argument("an input event needs a whole number \"id\" of at most 2^63-1");
  e.id = id->get<long long>();
  auto coordinate = [&](const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number())
      throw std::invalid_argument(std::string("an input event needs a number \"") + key + "\"");
    double v = it->get<double>();
    // Checked while still a double, before narrowing to float.
    if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate)
      throw std::invalid_argument(std::string("an input event's \"") + key +
                                  "\" must be finite and at most 1e9 in size");
    return float(v);
  };
  e.position = {coordinate("x"), coordinate("y")};
  return e;
}

void InputState::Push(const InputEvent& e) {
  queue_.push_back(e);
}

void InputState::ReleaseAll() {
  // Cancels are queued rather than applied, so the touches stay live until the next BeginFrame.
  for (size_t i = 0; i < touches_.size(); ++i)
    if (Live(touches_[i]))
      Push({InputEvent::Kind::FingerCancel, fingers_[i].platformId, touches_[i].position});
  for (int b = 0; b < 3; ++b)
    if (buttons_[b]) Push({InputEvent::Kind::MouseUp, b, mousePosition_});
  for (size_t k = 0; k < held_.size(); ++k)
    if (held_[k]) SetKey(Key(k), false);
}

bool InputState::GetMouseButton(int button) const {
  return button >= 0 && button < 3 && buttons_[button];
}

int InputState::FingerIndex(long long platformId) const {
  // Requiring a live touch lets a platform id be reused in the frame its finger lifted: the new
  // down finds no match and starts a fresh touch.
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].platformId == platformId && Live(touches_[i])) return int(i);
  return -1;
}

int InputState::FreeFingerId() const {
  // A finger that lifted earlier in this frame gives its number up at once: a quick lift and
  // touch again leaves the new finger as touch 0 with id 0, so its id still indexes the touches.
  // One pass over the fingers: the lowest free number is at most their count.
  std::vector<bool> taken(fingers_.size() + 1, false);
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (Live(touches_[i]) && fingers_[i].fingerId >= 0 &&
        size_t(fingers_[i].fingerId) < taken.size())
      taken[size_t(fingers_[i].fingerId)] = true;
  // The search always ends, since n fingers can fill at most n of the n + 1 entries. With live ids
  // 0 and 2, the new finger gets 1.
  int id = 0;
  while (taken[size_t(id)]) ++id;
  return id;
}

void InputState::BeginFrame(long long frame) {
  frame_ = frame;
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = touches_.size(); i-- > 0;)
    if (!Live(touches_[i])) {
      touches_.erase(touches_.begin() + long(i));
      fingers_.erase(fingers_.begin() + long(i));
      previous_.erase(previous_.begin() + long(i));
    }
  for (size_t i = 0; i < touches_.size(); ++i) {
    touches_[i].phase = TouchPhase::Stationary;
    // Taken before any event is applied, so the delta below covers the whole frame.
    previous_[i] = touches_[i].position;
  }
  pointerEvents_.clear();
  pressed_.reset();

  // Events pushed while applying (none today) wait for the next frame.
  std::vector<InputEvent> events;
  events.swap(queue_);
  for (auto& e : events) {
    // Recorded before Apply, so the recorder also sees events that Apply ignores.
    if (recorder_) recorder_(frame, e);
    Apply(e);
  }

  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    // Several moves in a frame collapse into one delta: from (10, 10) through (12, 10) to (15, 10)
    // gives (5, 0). Only a Stationary touch becomes Moved, so Began, Ended and Canceled survive
    // even when the finger also moved.
    t.deltaPosition = t.position - previous_[i];
    if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vec2(0))
      t.phase = TouchPhase::Moved;
  }
}

void InputState::Apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  // Mouse and key events use the same id field for buttons and keys, so only finger events may
  // look up a finger by it.
  int index = e.kind == K::FingerDown || e.kind == K::FingerMove || e.kind == K::FingerUp ||
                      e.kind == K::FingerCancel
                  ? FingerIndex(e.id)
                  : -1;
  switch (e.kind) {
    case K::FingerDown: {
      if (index >= 0) {  // a repeated down is a move
        touches_[size_t(index)].position = e.position;
        break;
      }
      Touch t;
      t.fingerId = FreeFingerId();
      t.position = e.position;
      t.phase = TouchPhase::Began;
      touches_.push_back(t);
      fingers_.push_back({e.id, t.fingerId});
      previous_.push_back(e.position);
      pointerEvents_.push_back({PointerEvent::Kind::Down, t.fingerId, e.position});
      break;
    }
    case K::FingerMove:
      if (index >= 0) touches_[size_t(index)].position = e.position;
      break;
    case K::FingerUp:
    case K::FingerCancel:
      // An up or cancel with no live touch, such as a second up for the same finger, is dropped
      // without a pointer event.
      if (index < 0) break;
      touches_[size_t(index)].position = e.position;
      touches_[size_t(index)].phase =
          e.kind == K::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
      // A finger that goes down and up within one frame shows only its final phase in the touches,
      // but leaves both a Down and an Up here.
      pointerEvents_.push_back(
          {PointerEvent::Kind::Up, touches_[size_t(index)].fingerId, e.position});
      break;
    case K::MouseMove:
      mousePosition_ = e.position;
      break;
    case K::MouseDown:
    case K::MouseUp: {
      mousePosition_ = e.position;
      // The position has already been updated, so even an ignored button moves the mouse.
      if (e.id < 0 || e.id > 2) break;
      bool down = e.kind == K::MouseDown;
      if (buttons_[e.id] == down) break;
      buttons_[e.id] = down;
      // Each button gets its own pointer id, counting down from kMousePointerId: button 2 reports
      // kMousePointerId - 2.
      pointerEvents_.push_back({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                kMousePointerId - int(e.id), e.position});
      break;
    }
    case K::KeyDown:
    case K::KeyUp: {
      if (e.id <= (long long)(Key::Unknown) || e.id >= (long long)(Key::Count)) break;
      size_t k = size_t(e.id);
      bool down = e.kind == K::KeyDown;
      // Only the change from up to down counts as a press, so key repeat adds none. The up event
      // leaves the flag set, so a tap that fits within one frame is still seen as pressed.
      if (down && !held_[k]) pressed_[k] = true;
      held_[k] = down;
      break;
    }
  }
}

}  // namespace fw
