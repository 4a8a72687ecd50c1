// SDL's key events into the game's key state: the keys the game knows by their SDL codes, held
// keys' auto-repeats left out, and keys the game has no name for left to others.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlInput.h"

namespace fw {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(SdlKey, sdlKeyCodesNameTheGamesKeys) {
  struct Case {
    SDL_Keycode code;
    Key key;
  };
  for (Case c :
       {Case{SDLK_SPACE, Key::Space}, Case{SDLK_a, Key::A}, Case{SDLK_z, Key::Z},
        Case{SDLK_0, Key::Num0}, Case{SDLK_9, Key::Num9}, Case{SDLK_F1, Key::F1},
        Case{SDLK_F12, Key::F12}, Case{SDLK_RETURN, Key::Enter}, Case{SDLK_KP_ENTER, Key::Enter},
        Case{SDLK_LEFT, Key::Left}, Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_AC_BACK, Key::Escape},
        Case{SDLK_CAPSLOCK, Key::Unknown}, Case{SDLK_F13, Key::Unknown}})
    EXPECT_EQ(SdlKey(c.code), c.key) << SDL_GetKeyName(c.code);
}

TEST(SdlKey, aKeyGoesDownOnceHoweverLongItAutoRepeats) {
  InputState input;
  SdlInput sdl(input, nullptr);
  EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE)));
  input.BeginFrame(1);
  EXPECT_TRUE(input.KeyPressed(Key::Space));
  EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true)));
  EXPECT_EQ(input.pending(), 0u) << "a repeat is no event";
  input.BeginFrame(2);
  EXPECT_FALSE(input.KeyPressed(Key::Space));
  EXPECT_TRUE(input.KeyDown(Key::Space));
  EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE)));
  input.BeginFrame(3);
  EXPECT_FALSE(input.KeyDown(Key::Space));

  EXPECT_FALSE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK)));
  EXPECT_EQ(input.pending(), 0u);
}

}  // namespace
}  // namespace fw
