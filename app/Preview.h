// The level preview (`--preview levels/LevelNN`): a level as its designer looks at it, not as it
// is played. A free camera (or a map from above) over the level, with what the data says drawn
// into it: the path and its triggers with what each calls, the groups with their enemies' kinds
// and walks, the hazards with the volumes they act in, and what --validate would say. The level
// file is read again when it changes on disk; the camera stays where it was.
//
// This part owns the scene and the drawing and runs headless; the window (app/desktop) feeds it
// the pointer and the keys and shows its frames.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

namespace fw {
class RenderSystem;
class World;
}  // namespace fw

namespace fw::app {

struct Session;

class Preview {
 public:
  /// `o.preview` names the level ("levels/Level31").
  explicit Preview(const Options& o);
  ~Preview();

  /// Reads the level (again) into a fresh world; the camera keeps its place. False with
  /// `error()` saying why (the level's own errors, one a line); the last good level then stays.
  bool Load();
  /// The level's file changed on disk since it was last read (time or size).
  bool FileChanged() const;
  const std::filesystem::path& file() const { return file_; }

  /// Turns the view by a drag of `pixels` (the world follows the finger, as in play).
  void Look(Vec2 pixels);
  /// Moves the camera by `units` along its own right, up and forward.
  void Move(Vec3 units);
  /// The size of the picture in pixels (the window's drawable).
  void SetScreen(IVec2 pixels);
  /// Switches between the free camera and the map from above.
  void ToggleMap();
  bool map() const { return map_; }

  /// Runs one frame and builds its picture with the drawings and labels.
  void Frame(float seconds);

  World& world();
  RenderSystem& render();
  /// The labels of the last frame, on the screen (tests read them).
  struct Label {
    std::string text;
    Vec3 at;  // world position it names
  };
  const std::vector<Label>& labels() const { return labels_; }
  /// What --validate says of the level, one problem a line.
  const std::vector<std::string>& problems() const { return problems_; }
  const std::string& error() const { return error_; }
  int loads() const { return loads_; }
  /// The free camera's pose.
  Vec3 eye() const { return eye_; }
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

  /// Seconds per unit of the free camera's keys (world units a second).
  static constexpr float kMoveSpeed = 6;
  /// Degrees the view turns per pixel dragged.
  static constexpr float kLookPerPixel = 0.25f;

 private:
  void Place(bool fromPathStart);
  void PlaceCamera();
  void Draw();
  void AddLabel(const std::string& text, Vec3 at, Color color);
  /// Lines at the bottom of the picture: what --validate says, a reading that failed.
  void Notes(const std::vector<std::string>& notes);

  Options options_;
  std::filesystem::path file_;
  std::filesystem::file_time_type fileTime_{};
  std::uintmax_t fileSize_ = 0;
  std::unique_ptr<Session> session_;
  RenderSystem* render_ = nullptr;
  std::vector<Label> labels_;
  std::vector<std::string> problems_;
  std::string error_;
  DrawList overlay_;
  std::vector<Rect> plates_;  // the labels' plates on the screen this frame
  int loads_ = 0;
  bool placed_ = false;
  bool map_ = false;
  bool levelFog_ = true;
  Vec3 eye_{0, 1.6f, 0};
  float yaw_ = 0, pitch_ = 0;
  IVec2 screen_{540, 960};
  Vec3 mapCentre_{0};
  float mapHeight_ = 40;
};

/// `--preview`: the preview in a window until it is closed (or --frames), then --screenshot;
/// where no window is built, says so and returns 1.
int RunPreviewWindow(const Options& o);

}  // namespace fw::app
