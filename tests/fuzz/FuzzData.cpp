// The data loader and validator on any text: a template or a data asset, checked as --validate
// checks a file. Every outcome is a list of errors naming the file; none may crash or hang.
#include <unistd.h>

#include <fstream>

#include "engine/data/Assets.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::fuzz::SetUpOnce();
  // One file per process: the validator reads a path, as the program does.
  static const std::string path = "/tmp/fistway-fuzz-data-" + std::to_string(::getpid()) + ".json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  auto errors = fw::Assets::ValidateFile(path, fw::fuzz::AssetRoot());
  for (auto& e : errors)
    if (e.file.empty() || e.message.empty()) fw::fuzz::Broken("an error without its file or message");
  return 0;
}
