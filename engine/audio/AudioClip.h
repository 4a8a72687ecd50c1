// A sound ready to play: mono float samples at a fixed rate, made by the synthesizer at load.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct AudioClip {
  /// The recipe it was made from ("punch", "glass", ...).
  std::string name;
  int sampleRate = 44100;
  /// Mono samples in -1..1.
  std::vector<float> samples;
  /// Made to repeat seamlessly: the end runs into the start with no click.
  bool loopable = false;

  /// Length in seconds at pitch 1.
  float duration() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
};

}  // namespace fw
