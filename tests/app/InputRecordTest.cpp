// Input records sent from another build: the header names the program and the screen, a record
// taken in the middle of a run (the settings' Replay button) reads back whole, and records made
// before headers said either still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/InputRecord.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

// Checks that input records survive the trip from writer to reader: a recorder is given a start
// header and frame-stamped touches, its text is read back by a replay, and the two are compared. A
// record can be taken as text while the run goes on, so the frame it ends on is checked before and
// after the run is ended. Other tests compare the screens of two headers, and feed handwritten
// headers to the reader to see which are refused and with what message. Each test works in its own
// temporary folder, made before it and removed after it.
class InputRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder's name, so tests run side by side as separate
    // processes don't delete each other's records.
    dir = fs::temp_directory_path() /
          ("fistway-record-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed leaves its folder behind; clearing it first keeps an old run.rec out
    // of this test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The header both sides are compared against. 2.5 is exact in binary, so the scale can be
  // compared with plain equality after its trip through text.
  static RecordStart PageStart() {
    RecordStart s;
    s.seed = 5;
    s.level = 1;
    s.progress["CurrentLevelCount"] = 0;
    s.hasProgress = true;
    s.buildVersion = "0.1.0 (abc1234)";
    s.buildKind = "web";
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    s.pixelsPerPoint = 2.5f;
    return s;
  }
  // The id is fixed, so a down and an up made here belong to the same finger.
  static InputEvent Finger(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.id = 3;
    e.position = {x, y};
    return e;
  }
  // "sent.rec" is only the name given to the text for messages; no such file is opened, and the
  // refusal test expects it at the head of the error.
  static bool ReadBack(const std::string& text, InputReplay& out, std::string& error) {
    std::istringstream in(text);
    return out.Read(in, "sent.rec", error);
  }

  fs::path dir;
};

TEST_F(InputRecordTest, ARecordTakenMidRunReadsBackWithItsBuildScreenAndEveryEvent) {
  InputRecorder rec((dir / "run.rec").string(), PageStart());
  ASSERT_TRUE(rec.ok()) << rec.error();
  rec.Write(5, Finger(InputEvent::Kind::FingerDown, 10, 20));
  // The button's own touch belongs to the frame being run, one past the frames counted.
  rec.Write(9, Finger(InputEvent::Kind::FingerUp, 10, 20));
  // Taken at frame 8 although an event at frame 9 is already written: the end must become 9, or
  // the replay would stop before the finger goes up.
  std::string text = rec.Text(8);
  InputReplay replay;
  std::string error;
  ASSERT_TRUE(ReadBack(text, replay, error)) << error << "\n" << text;
  EXPECT_EQ(replay.endFrame(), 9) << "it ends with its last event, not before it";
  EXPECT_EQ(replay.lastFrame(), 9);
  const RecordStart& s = replay.start();
  EXPECT_EQ(s.seed, 5u);
  EXPECT_EQ(s.buildVersion, "0.1.0 (abc1234)");
  EXPECT_EQ(s.buildKind, "web");
  EXPECT_EQ(s.screenWidth, 1080);
  EXPECT_EQ(s.screenHeight, 1920);
  EXPECT_EQ(s.pixelsPerPoint, 2.5f);
  EXPECT_EQ(BuildText(s), "fistway 0.1.0 (abc1234) (web)");
  // Taken later, it holds more; once the run ends, it is the record as written.
  rec.Write(20, Finger(InputEvent::Kind::FingerDown, 1, 2));
  // Here the last event (20) lies before the frame given (30), so the end is 30: the later of the
  // two.
  ASSERT_TRUE(ReadBack(rec.Text(30), replay, error)) << error;
  EXPECT_EQ(replay.endFrame(), 30);
  ASSERT_TRUE(rec.End(40)) << rec.error();
  // After End(40) the frame passed to Text no longer counts: 99 is given and 40 is read.
  ASSERT_TRUE(ReadBack(rec.Text(99), replay, error)) << error;
  EXPECT_EQ(replay.endFrame(), 40);
}

// The record's header comes first and this machine's second; the message depends on that order. An
// empty result means there is nothing to report, which covers equal screens and a record that
// names none.
TEST_F(InputRecordTest, OnlyARecordThatNamesAnotherScreenDiffers) {
  RecordStart here = PageStart();
  here.screenWidth = 540;
  here.screenHeight = 960;
  here.pixelsPerPoint = 1;
  EXPECT_EQ(ScreenDifference(PageStart(), here),
            "recorded on a 1080x1920 screen (2.5 pixels a point), this one is a 540x960 screen "
            "(1 pixel a point)");
  EXPECT_EQ(ScreenDifference(here, here), "");
  RecordStart older;  // made before records named their screen and program
  EXPECT_EQ(ScreenDifference(older, here), "");
  EXPECT_EQ(BuildText(older), "");
}

TEST_F(InputRecordTest, HeadersOfEveryAgeReadAndBadBuildsOrScreensAreRefused) {
  struct Case {
    const char* header;
    const char* refusal;  // empty: it reads
  };
  // The refused headers each have one bad part: a build that is plain text, a kind that is a
  // number, a screen without its scale, and a negative width, a huge height or a zero scale.
  const Case cases[] = {
      {R"({"fistway-input": 1, "seed": 3})", ""},
      {R"({"fistway-input": 1, "seed": 3, "level": 1, "progress": {"CurrentLevelCount": 0}})", ""},
      {R"({"fistway-input": 1, "build": {"version": "0.1.0", "kind": "desktop"},
           "screen": {"width": 540, "height": 960, "pixelsPerPoint": 1}})",
       ""},
      {R"({"fistway-input": 1, "build": "0.1.0"})", "\"build\" must be"},
      {R"({"fistway-input": 1, "build": {"kind": 2}})", "\"build\" must be"},
      {R"({"fistway-input": 1, "screen": {"width": 540, "height": 960}})", "\"screen\" must be"},
      {R"({"fistway-input": 1, "screen": {"width": -5, "height": 960, "pixelsPerPoint": 1}})",
       "\"screen\" must be"},
      {R"({"fistway-input": 1, "screen": {"width": 540, "height": 99999, "pixelsPerPoint": 1}})",
       "\"screen\" must be"},
      {R"({"fistway-input": 1, "screen": {"width": 540, "height": 960, "pixelsPerPoint": 0}})",
       "\"screen\" must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::string header = c.header;
    // The header has to fit on the record's first line, and one case is written over two. JSON
    // reads a space between its parts as it does a line break, so the meaning stays the same.
    for (char& ch : header)
      if (ch == '\n') ch = ' ';
    InputReplay replay;
    std::string error;
    // A header and an end line with no events between them are enough for a whole record.
    bool read = ReadBack(header + "\n{\"end\": 10}\n", replay, error);
    if (!*c.refusal) {
      EXPECT_TRUE(read) << error;
      EXPECT_EQ(replay.endFrame(), 10);
    } else {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(std::string("sent.rec: line 1: ") + c.refusal), std::string::npos)
          << error;
    }
  }
}

}  // namespace
}  // namespace fw::app
