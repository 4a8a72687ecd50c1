// What the player's fingers, the mouse and the keyboard are doing: the current touches by index,
// the mouse position, the pointer down and up events of each frame and the keys held. Everything
// arrives as InputEvents, whether from SDL (engine/platform/sdl/SdlInput), from the autopilot or
// from a replay, so all three drive the game through the same path. Positions are screen pixels,
// origin bottom left.
#pragma once

#include <bitset>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

/// The pointer id of the mouse's left button: never a valid touch index, so readers that index
/// the touches with a pointer id fall back to the mouse position. The right and middle buttons
/// are -2 and -3.
inline constexpr int kMousePointerId = -1;

/// The keys a desktop keyboard gives the game (debug toggles, the demo scenes' punch key). The
/// game itself plays by touch alone; phones and the browser's touch screen have no keys.
// clang-format off
enum class Key {
  Unknown,
  Space, Enter, Escape, Tab, Backspace,
  Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on
/// "Space", "A", "Num1", "F2"...; "Unknown" for anything else.
std::string_view KeyName(Key key);
/// The key named `name` (as KeyName gives it, letters in either case), or Key::Unknown.
Key KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  /// Small and stable while the finger is down: the lowest number no other finger holds, so a
  /// single finger is always 0. It is also the pointer id of its down and up events.
  int fingerId = 0;
  Vec2 position{0};
  /// Movement since the previous frame, in pixels.
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
  enum class Kind { Down, Up };
  Kind kind = Kind::Down;
  /// A touch's fingerId, or kMousePointerId for the mouse.
  int pointerId = 0;
  Vec2 position{0};
};

/// One raw happening, as the platform reports it and as records and replays store it.
struct InputEvent {
  enum class Kind {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp
  };
  Kind kind = Kind::MouseMove;
  /// The platform's finger identity (any number, unique while the finger is down), the mouse
  /// button (0 left, 1 right, 2 middle), or the key (a Key's number).
  long long id = 0;
  Vec2 position{0};

  /// Largest coordinate a stored event may carry, in pixels.
  static constexpr double kMaxCoordinate = 1e9;

  bool operator==(const InputEvent&) const = default;
  nlohmann::json ToJson() const;
  /// Throws std::invalid_argument naming what is wrong with `j`.
  static InputEvent FromJson(const nlohmann::json& j);
};

/// Input state of the current frame. Events pushed during a frame take effect at the next
/// BeginFrame, the start of a frame's input phase, so a whole frame sees one consistent state.
class InputState {
 public:
  // ---- Feeding: the platform, the autopilot and replays ----
  void Push(const InputEvent& e);
  void FingerDown(long long id, Vec2 position) {
    Push({InputEvent::Kind::FingerDown, id, position});
  }
  void FingerMove(long long id, Vec2 position) {
    Push({InputEvent::Kind::FingerMove, id, position});
  }
  void FingerUp(long long id, Vec2 position) { Push({InputEvent::Kind::FingerUp, id, position}); }
  void MouseMove(Vec2 position) { Push({InputEvent::Kind::MouseMove, 0, position}); }
  void MouseDown(int button, Vec2 position) {
    Push({InputEvent::Kind::MouseDown, button, position});
  }
  void MouseUp(int button, Vec2 position) { Push({InputEvent::Kind::MouseUp, button, position}); }
  /// A key went down or came up (the platform leaves out its auto-repeats).
  void SetKey(Key key, bool down) {
    Push({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, (long long)(key), Vec2(0)});
  }
  /// Every event as it is applied at BeginFrame, with the number of the frame it belongs to
  /// (for --record). Null stops recording.
  void SetRecorder(std::function<void(long long frame, const InputEvent&)> recorder) {
    recorder_ = std::move(recorder);
  }
  /// Ends every touch and releases the mouse buttons and the keys (focus lost, level reset).
  void ReleaseAll();

  /// Applies the events pushed since the last call, as frame `frame`.
  void BeginFrame(long long frame = 0);

  // ---- Reading, for the game and the interface ----
  int touchCount() const { return int(touches_.size()); }
  /// The touch at `index`, in the order the fingers went down; throws std::out_of_range.
  const Touch& GetTouch(int index) const { return touches_.at(size_t(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  Vec2 mousePosition() const { return mousePosition_; }
  /// Button 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  /// The key is held down (as this frame's events left it).
  bool KeyDown(Key key) const { return Valid(key) && held_[size_t(key)]; }
  /// The key went down during this frame's events (also when it came up again in the same
  /// frame, so a quick tap is never lost).
  bool KeyPressed(Key key) const { return Valid(key) && pressed_[size_t(key)]; }
  /// Down and up events of this frame, in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  /// Events pushed and not yet applied.
  size_t pending() const { return queue_.size(); }

 private:
  struct Finger {
    long long platformId;
    int fingerId;
  };
  static bool Valid(Key key) { return key > Key::Unknown && key < Key::Count; }
  void Apply(const InputEvent& e);
  int FingerIndex(long long platformId) const;
  int FreeFingerId() const;

  std::vector<InputEvent> queue_;
  std::vector<Touch> touches_;
  std::vector<Finger> fingers_;  // parallel to touches_
  std::vector<Vec2> previous_;   // position at the start of the frame, parallel to touches_
  std::vector<PointerEvent> pointerEvents_;
  Vec2 mousePosition_{0};
  bool buttons_[3] = {false, false, false};
  std::bitset<size_t(Key::Count)> held_, pressed_;
  std::function<void(long long, const InputEvent&)> recorder_;
  long long frame_ = 0;
};

}  // namespace fw
