// The data loader and validator on any text: a template or a data asset, checked as --validate
// checks a file once it has read it. Every outcome is a list of errors naming the file; none
// may crash or hang.
#include "engine/data/Assets.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::fuzz::SetUpOnce();
  // The input stays in memory: a file per run would be left behind by every process.
  auto errors =
      fw::Assets::ValidateText(fw::fuzz::Text(data, size), "fuzz/data.json", fw::fuzz::AssetRoot());
  for (auto& e : errors)
    if (e.file.empty() || e.message.empty())
      fw::fuzz::Broken("an error without its file or message");
  return 0;
}
