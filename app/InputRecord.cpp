// Input records as JSON lines: a header {"fistway-input": 1, "seed": S, "level": N,
// "progress": {KEY: VALUE...}, "build": {"version": TEXT, "kind": "desktop"|"web"},
// "screen": {"width": W, "height": H, "pixelsPerPoint": P}} (level and progress from records
// made since they were kept, build and screen since records could be sent from the page), then
// {"frame": F, "event": {...}} per event, and {"end": F} with the last frame of a run that ended
// normally. A reader takes a header without the later keys as it was written.
#include "app/InputRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_set>

#include "engine/core/Files.h"

namespace fw::app {

// Lines go to a temporary file beside no reader's eyes: path_ receives the record only when End()
// commits it, so a run that breaks off leaves whatever stood there before. A failure here lands in
// error_ instead of an exception.
InputRecorder::InputRecorder(const std::string& path, const RecordStart& start)
    : path_(files::ResolveTarget(path)) {
  std::string why;
  int fd = files::CreateTemporary(path_, tmp_, why);
  if (fd < 0) {
    error_ = why;
    return;
  }
  ::close(fd);
  // CreateTemporary hands back a descriptor, but the recorder writes through a stream, so the file
  // is opened a second time by its name.
  out_.open(tmp_, std::ios::binary | std::ios::trunc);
  nlohmann::json header{{"fistway-input", 1}, {"seed", start.seed}, {"level", start.level}};
  nlohmann::json progress = nlohmann::json::object();
  for (auto& [k, v] : start.progress) progress[k] = v;
  header["progress"] = progress;
  // One known half is enough to write the key; the other is then stored as an empty text, which
  // Read() accepts.
  if (!start.buildVersion.empty() || !start.buildKind.empty())
    header["build"] = {{"version", start.buildVersion}, {"kind", start.buildKind}};
  // Written whole or not at all, because Read() refuses a "screen" that lacks one of its three
  // values.
  if (start.hasScreen())
    header["screen"] = {{"width", start.screenWidth},
                        {"height", start.screenHeight},
                        {"pixelsPerPoint", start.pixelsPerPoint}};
  // Flushed at once, as each later line is, so that Text() can read the file through a stream of
  // its own while this one stays open.
  out_ << header.dump() << "\n" << std::flush;
  if (!out_) error_ = "cannot write " + tmp_;
}

// A record that never reached End() is thrown away with its temporary file. After End() there is
// nothing to do here, whether it succeeded or not.
InputRecorder::~InputRecorder() {
  if (!ended_ && !tmp_.empty()) {
    out_.close();
    ::unlink(tmp_.c_str());
  }
}

void InputRecorder::Write(long long frame, const InputEvent& e) {
  // Remembered for Text(), whose closing line may not name an earlier frame than the last event's.
  lastFrame_ = std::max(lastFrame_, frame);
  out_ << nlohmann::json{{"frame", frame}, {"event", e.ToJson()}}.dump() << "\n" << std::flush;
}

// Closes the record and moves it to path_. The order matters: the end line is written, the stream
// closed and checked, and only then is the file committed, so an incomplete record never replaces
// an earlier one. A second call writes nothing and returns ok().
bool InputRecorder::End(long long frames) {
  if (ended_ || tmp_.empty()) return ok();
  // Set before the first step that can fail: from here on the destructor leaves the temporary file
  // alone, so the failure paths below deal with it themselves.
  ended_ = true;
  out_ << nlohmann::json{{"end", frames}}.dump() << "\n" << std::flush;
  out_.close();
  // Checked after close(), which also marks the stream as failed when the last bytes cannot be
  // written.
  if (!out_) {
    error_ = "cannot write " + tmp_;
    ::unlink(tmp_.c_str());
    return false;
  }
  std::string why;
  // CommitTemporary works on a descriptor, which the closed stream cannot give, so the finished
  // file is opened once more.
  int fd = ::open(tmp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !files::CommitTemporary(fd, tmp_, path_, why)) {
    if (fd < 0) ::unlink(tmp_.c_str());
    // When the open itself failed, CommitTemporary was not called and left no reason, hence the
    // general message.
    error_ = why.empty() ? "cannot write " + tmp_ : why;
    return false;
  }
  return true;
}

// Gives the record so far by reading the file back: the temporary one during the run, the
// committed one after End(). During the run the end line is added to the returned text only, so
// recording can go on afterwards. A file that cannot be opened gives an empty text.
std::string InputRecorder::Text(long long frames) const {
  std::ifstream in(ended_ ? path_ : tmp_, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  // Asked from inside a frame (the settings' button), the frame's own events are already in.
  if (!ended_ && !out.empty())
    out += nlohmann::json{{"end", std::max(frames, lastFrame_)}}.dump() + "\n";
  return out;
}

// Empty when the record names no screen or all three values match. Otherwise it reads like
// "recorded on a 1080x1920 screen (2 pixels a point), this one is a 720x1280 screen (1 pixel a
// point)".
std::string ScreenDifference(const RecordStart& recorded, const RecordStart& here) {
  if (!recorded.hasScreen()) return {};
  if (recorded.screenWidth == here.screenWidth && recorded.screenHeight == here.screenHeight &&
      recorded.pixelsPerPoint == here.pixelsPerPoint)
    return {};
  auto screen = [](const RecordStart& s) {
    std::ostringstream text;
    text << s.screenWidth << "x" << s.screenHeight << " screen (" << s.pixelsPerPoint
         << (s.pixelsPerPoint == 1 ? " pixel" : " pixels") << " a point)";
    return text.str();
  };
  return "recorded on a " + screen(recorded) + ", this one is a " + screen(here);
}

// A record with a kind but no version gives "fistway ? (web)"; one with neither gives an empty
// text.
std::string BuildText(const RecordStart& start) {
  if (start.buildVersion.empty() && start.buildKind.empty()) return {};
  std::string text = "fistway " + (start.buildVersion.empty() ? "?" : start.buildVersion);
  if (!start.buildKind.empty()) text += " (" + start.buildKind + ")";
  return text;
}

// Lists what differs between the two starts, joined by "; ", and is empty when nothing does. A
// recorded level of 0 counts as not known, and progress is compared only if the record's header
// had it, so records without those keys raise no false difference.
std::string StartDifference(const RecordStart& recorded, const RecordStart& here) {
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  if (recorded.level > 0 && recorded.level != here.level)
    add("recorded on level " + std::to_string(recorded.level) + ", this run starts on level " +
        std::to_string(here.level));
  if (recorded.hasProgress) {
    auto text = [](const std::map<std::string, int, std::less<>>& m, const std::string& k) {
      auto it = m.find(k);
      return it == m.end() ? std::string("none") : std::to_string(it->second);
    };
    // The keys of both sides, each once and in sorted order, so a value stored on one side only is
    // reported too, with "none" for the other.
    std::set<std::string> keys;
    for (auto& [k, v] : recorded.progress) keys.insert(k);
    for (auto& [k, v] : here.progress) keys.insert(k);
    for (auto& k : keys)
      if (text(recorded.progress, k) != text(here.progress, k))
        add("stored " + k + " was " + text(recorded.progress, k) + " when recorded, is " +
            text(here.progress, k) + " here");
  }
  return out;
}

bool InputReplay::Load(const std::string& path, std::string& error) {
  std::string why;
  // Opened without waiting, so a FIFO in the record's place is refused instead of hanging.
  int fd = files::OpenForReading(path, why);
  if (fd < 0) {
    // For EINVAL the reason already begins with the path (Validate in App.cpp cuts it off again),
    // so it is used as it is; other errors get the path put in front.
    error = errno == EINVAL ? why : path + ": cannot read the file (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // Refuses a file that is plainly too large before reading any of it. The loop below keeps the
  // same limit by itself, since a file can grow after this check.
  if (::fstat(fd, &st) == 0 && size_t(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    error = path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  std::string text;
  int readFailed = 0;
  for (char chunk[65536];;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read is no error; the same chunk is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept aside because the close() after the loop may change errno.
      if (n < 0) readFailed = errno;
      break;
    }
    text.append(chunk, size_t(n));
    // Stops at the first chunk past the limit, so at most 64 KiB more than allowed is ever held.
    if (text.size() > kMaxFileBytes) break;
  }
  ::close(fd);
  if (text.size() > kMaxFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  if (readFailed) {
    error = path + ": cannot read the file (" + std::strerror(readFailed) + ")";
    return false;
  }
  std::istringstream in(std::move(text));
  return Read(in, path, error);
}

// Reads the record line by line: the first line that is not empty must be the header, then come
// events in frame order, then at most one end line. Each call starts from nothing, and a refused
// line drops the events gathered so far, so no half-read record is replayed.
bool InputReplay::Read(std::istream& in, const std::string& path, std::string& error) {
  events_.clear();
  end_.reset();
  start_ = {};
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
    // Skipped but already counted, so the line numbers in errors match the file.
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!header) {
      auto version = j.find("fistway-input");
      if (version == j.end()) return fail("not an input record (no {\"fistway-input\": 1} header)");
      if (!version->is_number_integer() || version->get<long long>() != 1)
        return fail("an input record of another version (this program reads version 1)");
      if (auto seed = j.find("seed"); seed != j.end()) {
        // The JSON library holds whole numbers of 0 or more as unsigned, so this turns away -1 and
        // 1.5 alike.
        if (!seed->is_number_unsigned()) return fail("\"seed\" must be a whole number, 0 or more");
        start_.seed = seed->get<unsigned long long>();
      }
      if (auto level = j.find("level"); level != j.end()) {
        if (!level->is_number_integer() || level->get<long long>() < 0 ||
            level->get<long long>() > INT_MAX)
          return fail("\"level\" must be a level number");
        start_.level = level->get<int>();
      }
      if (auto progress = j.find("progress"); progress != j.end()) {
        if (!progress->is_object()) return fail("\"progress\" must be an object of whole numbers");
        for (auto& [k, v] : progress->items()) {
          long long n = v.is_number_integer() ? v.get<long long>() : 0;
          if (!v.is_number_integer() || n < INT_MIN || n > INT_MAX)
            return fail("\"progress\" must be an object of whole numbers");
          start_.progress[k] = v.get<int>();
        }
        start_.hasProgress = true;
      }
      if (auto build = j.find("build"); build != j.end()) {
        // A missing key is fine and leaves its text empty; only a value that is no text, or too
        // long, is refused.
        auto text = [&](const char* key, std::string& out) {
          auto v = build->find(key);
          if (v == build->end()) return true;
          if (!v->is_string() || v->get<std::string>().size() > kMaxNameBytes) return false;
          out = v->get<std::string>();
          return true;
        };
        if (!build->is_object() || !text("version", start_.buildVersion) ||
            !text("kind", start_.buildKind))
          return fail("\"build\" must be {\"version\": TEXT, \"kind\": TEXT}");
      }
      if (auto screen = j.find("screen"); screen != j.end()) {
        // Unlike the keys of "build", a side must be present: there is no sensible size to assume.
        auto side = [&](const char* key, int& out) {
          auto v = screen->find(key);
          if (v == screen->end() || !v->is_number_integer() || v->get<long long>() < 1 ||
              v->get<long long>() > kMaxScreenSide)
            return false;
          out = v->get<int>();
          return true;
        };
        auto ppp = screen->is_object() ? screen->find("pixelsPerPoint") : screen->end();
        if (!screen->is_object() || !side("width", start_.screenWidth) ||
            !side("height", start_.screenHeight) || ppp == screen->end() || !ppp->is_number() ||
            !(ppp->get<double>() > 0 && ppp->get<double>() <= 16))
          return fail(
              "\"screen\" must be {\"width\": PIXELS, \"height\": PIXELS, "
              "\"pixelsPerPoint\": 0 to 16} (1 to " +
              std::to_string(kMaxScreenSide) + " pixels a side)");
        start_.pixelsPerPoint = ppp->get<float>();
      }
      header = true;
      continue;
    }
    // Empty lines were skipped above, so they may still follow the end.
    if (end_) return fail("nothing may follow the {\"end\": N} line");
    if (auto e = j.find("end"); e != j.end()) {
      long long frame = 0;
      if (!Frame(*e, frame))
        return fail("\"end\" must be a frame number from 0 to " + MaxFrameText());
      // The same frame is allowed: an event at frame 120 may be followed by an end of 120, but not
      // of 119.
      if (frame < lastFrame()) return fail("\"end\" comes before the last event's frame");
      end_ = frame;
      continue;
    }
    auto f = j.find("frame");
    if (f == j.end() || !j.contains("event"))
      return fail("expected {\"frame\": N, \"event\": {...}}");
    long long frame = 0;
    if (!Frame(*f, frame))
      return fail("\"frame\" must be a frame number from 0 to " + MaxFrameText());
    // Equal frames pass, since one frame can hold several events.
    if (frame < lastFrame()) return fail("frames must not go back");
    if (++count > kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");
    InputEvent event;
    try {
      // FromJson throws on an event it cannot take; caught here, that becomes an ordinary error
      // with its line number.
      event = InputEvent::FromJson(j["event"]);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    using K = InputEvent::Kind;
    if (event.kind == K::FingerDown) {
      // A set of ids, so a finger reported down twice counts once, and one that lifts makes room
      // for another: the limit is on fingers held together, not on touches in the whole record.
      down.insert(event.id);
      if (down.size() > kMaxFingers)
        return fail("more than " + std::to_string(kMaxFingers) + " fingers down at once");
    } else if (event.kind == K::FingerUp || event.kind == K::FingerCancel) {
      down.erase(event.id);
    }
    // Appended in the order of the file, which Feed() keeps within the frame.
    events_[frame].push_back(event);
  }
  // getline ends the loop the same way at the end of the input and on a read error; bad() tells
  // the two apart.
  if (in.bad()) return fail("cannot read the file");
  if (!header) {
    error = path + ": empty, not an input record (no {\"fistway-input\": 1} header)";
    return false;
  }
  return true;
}

// Takes whole numbers from 0 to kMaxFrame; 3.0 is refused because the library reads it as a
// fraction. `out` is written only on success.
bool InputReplay::Frame(const nlohmann::json& j, long long& out) {
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    // Compared as unsigned, before any conversion: 18446744073709551615 would turn into -1 as a
    // long long.
    if (j.get<unsigned long long>() > (unsigned long long)kMaxFrame) return false;
  } else if (j.get<long long>() < 0 || j.get<long long>() > kMaxFrame) {
    return false;
  }
  out = j.get<long long>();
  return true;
}

std::string InputReplay::MaxFrameText() {
  return std::to_string(kMaxFrame);
}

// Pushes the events recorded for exactly this frame; a frame without any pushes nothing. Nothing
// is used up, so the caller must ask once for each frame: a skipped frame loses its events, a
// repeated one pushes them again.
void InputReplay::Feed(long long frame, InputState& input) const {
  auto it = events_.find(frame);
  if (it == events_.end()) return;
  for (const InputEvent& e : it->second) input.Push(e);
}

}  // namespace fw::app
