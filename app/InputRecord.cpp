// Input records as JSON lines: a header {"fistway-input": 1, "seed": S}, then
// {"frame": F, "event": {...}} per event, and {"end": F} with the last frame of a run that ended
// normally.
#include "app/InputRecord.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_set>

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
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = path + ": a folder, not an input record";
    return false;
  }
  auto size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    error = path + ": cannot read the file" + (ec ? " (" + ec.message() + ")" : std::string());
    return false;
  }
  if (size > kMaxFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  return Read(in, path, error);
}

bool InputReplay::Read(std::istream& in, const std::string& path, std::string& error) {
  events_.clear();
  end_.reset();
  seed_ = 1;
  std::string line;
  long long number = 0;
  bool header = false;
  size_t count = 0;
  // Platform ids of the fingers down at this point of the record.
  std::unordered_set<long long> down;
  auto fail = [&](const std::string& why) {
    error = path + ": line " + std::to_string(number) + ": " + why;
    events_.clear();
    end_.reset();
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLineBytes)
      return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!header) {
      auto version = j.find("fistway-input");
      if (version == j.end()) return fail("not an input record (no {\"fistway-input\": 1} header)");
      if (!version->is_number_integer() || version->get<long long>() != 1)
        return fail("an input record of another version (this program reads version 1)");
      if (auto seed = j.find("seed"); seed != j.end()) {
        if (!seed->is_number_unsigned()) return fail("\"seed\" must be a whole number, 0 or more");
        seed_ = seed->get<unsigned long long>();
      }
      header = true;
      continue;
    }
    if (end_) return fail("nothing may follow the {\"end\": N} line");
    if (auto e = j.find("end"); e != j.end()) {
      long long frame = 0;
      if (!Frame(*e, frame)) return fail("\"end\" must be a frame number from 0 to " + MaxFrameText());
      if (frame < lastFrame()) return fail("\"end\" comes before the last event's frame");
      end_ = frame;
      continue;
    }
    auto f = j.find("frame");
    if (f == j.end() || !j.contains("event"))
      return fail("expected {\"frame\": N, \"event\": {...}}");
    long long frame = 0;
    if (!Frame(*f, frame)) return fail("\"frame\" must be a frame number from 0 to " + MaxFrameText());
    if (frame < lastFrame()) return fail("frames must not go back");
    if (++count > kMaxEvents)
      return fail("more than " + std::to_string(kMaxEvents) + " events");
    InputEvent event;
    try {
      event = InputEvent::FromJson(j["event"]);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    using K = InputEvent::Kind;
    if (event.kind == K::FingerDown) {
      down.insert(event.id);
      if (down.size() > kMaxFingers)
        return fail("more than " + std::to_string(kMaxFingers) + " fingers down at once");
    } else if (event.kind == K::FingerUp || event.kind == K::FingerCancel) {
      down.erase(event.id);
    }
    events_[frame].push_back(event);
  }
  if (in.bad()) return fail("cannot read the file");
  if (!header) {
    error = path + ": empty, not an input record (no {\"fistway-input\": 1} header)";
    return false;
  }
  return true;
}

bool InputReplay::Frame(const nlohmann::json& j, long long& out) {
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > (unsigned long long)kMaxFrame) return false;
  } else if (j.get<long long>() < 0 || j.get<long long>() > kMaxFrame) {
    return false;
  }
  out = j.get<long long>();
  return true;
}

std::string InputReplay::MaxFrameText() { return std::to_string(kMaxFrame); }

void InputReplay::Feed(long long frame, InputState& input) const {
  auto it = events_.find(frame);
  if (it == events_.end()) return;
  for (const InputEvent& e : it->second) input.Push(e);
}

}  // namespace fw::app
