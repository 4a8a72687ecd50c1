// The music loop of the menu and of play, on its own source, switched by the stored key the
// settings write.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class MusicPlayer final : public Component {
 public:
  static constexpr const char* TypeName = "MusicPlayer";
  /// Stored key: 1 (or missing) plays the music, 0 keeps it quiet.
  static constexpr const char* kMusicKey = "SettingsMusic";

  /// A looping source with the music's own volume.
  Ref<AudioSource> source;

  static void Describe(TypeBuilder<MusicPlayer>& t);
  void OnFrame() override;

  /// Whether the stored settings ask for music.
  static bool MusicOn(World& world);
};

}  // namespace fw::game
