// The stored-settings reader on any text, with a round trip: what it keeps, written and read
// again, is the same store, read without complaint.
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

/// Storage holding one text, as a file would.
class TextBacking final : public fw::PrefsBacking {
 public:
  explicit TextBacking(std::string text) : text_(std::move(text)) {}
  Loaded Load() override { return {Loaded::State::Text, text_, ""}; }
  bool Store(const std::string& text, std::string&) override {
    text_ = text;
    return true;
  }
  std::optional<std::string> SetAside(std::string&) override {
    ++setAside;
    return std::string("aside");
  }
  std::string Where() const override { return "fuzz/prefs.json"; }
  int setAside = 0;

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::fuzz::SetUpOnce();
  fw::Prefs first(std::make_unique<TextBacking>(fw::fuzz::Text(data, size)));
  std::map<std::string, int, std::less<>> kept = first.values();
  auto again = std::make_unique<TextBacking>(first.ToJson());
  TextBacking& backing = *again;
  fw::Prefs second(std::move(again));
  if (backing.setAside != 0) fw::fuzz::Broken("the store's own text was set aside");
  if (second.values() != kept) fw::fuzz::Broken("a round trip changed the values");
  return 0;
}
