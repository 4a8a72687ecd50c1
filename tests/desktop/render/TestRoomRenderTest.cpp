// The test room drawn through the GL renderer in a real (hidden) window: run under a display
// (xvfb-run) it checks the frame is the window's size and shows a picture, not a blank.
// FISTWAY_SCREENSHOT=path keeps the picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestInterface.h"
#include "tests/support/TestScene.h"

namespace fw {
namespace {

std::unique_ptr<DesktopWindow> OpenTestWindow() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return nullptr;
  WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  return OpenWindow(o);
}

TEST(TestRoomRender, aFrameOfTheTestRoomFillsThePortraitWindowWithAPicture) {
  auto window = OpenTestWindow();
  if (!window) GTEST_SKIP() << "no display to open a window on";
  World world;
  auto& render = world.AddSystem<RenderSystem>(world);
  auto& ui = world.AddSystem<UiSystem>(world);
  ui.renderer = [&render](const DrawList& list) { render.SetInterface(list); };
  world.screenSize = window->drawableSize();
  BuildTestRoom(world);
  TestInterface panel;
  BuildTestInterface(world, panel);
  for (int i = 0; i < 30; ++i) {
    world.screenSize = window->drawableSize();
    world.Frame(1.0f / 60);
    window->Present(render.frame());
  }
  world.screenSize = window->drawableSize();
  world.Frame(1.0f / 60);
  const char* keep = std::getenv("FISTWAY_SCREENSHOT");
  std::string path =
      keep ? keep : (std::filesystem::temp_directory_path() / "fistway_room.png").string();
  IVec2 size = window->drawableSize();
  window->renderer().Draw(render.frame(), size.x, size.y);
  auto pixels = window->renderer().ReadPixels(size.x, size.y);
  ASSERT_TRUE(window->Present(render.frame(), path));

  EXPECT_EQ(size, IVec2(540, 960));
  EXPECT_TRUE(std::filesystem::file_size(path) > 10000);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4 * 7)
    colours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
  EXPECT_GT(colours.size(), 200u) << "the frame looks blank";
  EXPECT_GT(render.frame().opaque.size(), 50u);
  EXPECT_FALSE(render.frame().interface.items.empty());
  if (!keep) std::filesystem::remove(path);
}

}  // namespace
}  // namespace fw
