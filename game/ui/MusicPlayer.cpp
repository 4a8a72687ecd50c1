// Starts and stops the music loop as the stored setting asks.
#include "game/ui/MusicPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"

namespace fw::game {

void MusicPlayer::Describe(TypeBuilder<MusicPlayer>& t) {
  t.Field("source", &MusicPlayer::source, "A looping source with the music's own volume");
}

bool MusicPlayer::MusicOn(World& world) {
  return Prefs::Of(world).GetInt(kMusicKey, 1) != 0;
}

void MusicPlayer::OnFrame() {
  if (!source) return;
  // Read every frame: the settings panel may switch it at any moment, and a lookup is cheap.
  bool on = MusicOn(world());
  if (on && !source->isPlaying()) source->Play();
  if (!on && source->isPlaying()) source->Stop();
}

}  // namespace fw::game
