// Input records as JSON lines: a header {"fistway-input": 1, "seed": S}, then
// {"frame": F, "event": {...}} per event, and {"end": F} with the last frame of a run that ended
// normally.
#include "app/InputRecord.h"

#include <nlohmann/json.hpp>

namespace fw::app {

InputRecorder::InputRecorder(const std::string& path, unsigned long long seed) : out_(path) {
  out_ << nlohmann::json{{"fistway-input", 1}, {"seed", seed}}.dump() << "\n" << std::flush;
}

void InputRecorder::Write(long long frame, const InputEvent& e) {
  out_ << nlohmann::json{{"frame", frame}, {"event", e.ToJson()}}.dump() << "\n" << std::flush;
}

void InputRecorder::End(long long frames) {
  out_ << nlohmann::json{{"end", frames}}.dump() << "\n" << std::flush;
}

bool InputReplay::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  std::string line;
  long long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    auto fail = [&](const std::string& why) {
      error = path + ": line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (number == 1) {
      if (!j.contains("fistway-input")) return fail("not an input record");
      if (j.contains("seed") && j["seed"].is_number_unsigned())
        seed_ = j["seed"].get<unsigned long long>();
      continue;
    }
    if (j.contains("end") && j["end"].is_number_integer()) {
      end_ = j["end"].get<long long>();
      continue;
    }
    if (!j.contains("frame") || !j["frame"].is_number_integer() || !j.contains("event"))
      return fail("expected {\"frame\": N, \"event\": {...}}");
    try {
      events_[j["frame"].get<long long>()].push_back(InputEvent::FromJson(j["event"]));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  return true;
}

void InputReplay::Feed(long long frame, InputState& input) const {
  auto it = events_.find(frame);
  if (it == events_.end()) return;
  for (const InputEvent& e : it->second) input.Push(e);
}

}  // namespace fw::app
