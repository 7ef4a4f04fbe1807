/*
 * Runs the stored geometry through two groups of tests. The first works on values in memory: zoom
 * steps, the JSON round trip, the error reasons and the clamping. The second uses a fixture with a
 * fresh temporary folder: a test puts text, or something other than a regular file, at a path,
 * loads it with standard error captured where messages matter, and compares the state, the log and
 * what is left on disk. Defaults are expected as literals, 1280 by 820, so changing the product's
 * default size means changing these tests.
 */
#include "core/stored_geometry.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace av {
namespace {

// The origin is zero here, so the largest position that keeps a window whole is the screen's size
// less the window's: 1920 - 1280 = 640 across and 1080 - 820 = 260 down.
constexpr ScreenArea kScreen{.x = 0, .y = 0, .width = 1920, .height = 1080};

// The steps are not evenly spaced: 1.0 goes up by 0.1, while 1.75 goes up by 0.25. At either end
// of the range the same value comes back.
TEST(StoredGeometryTest, ZoomStepsStayBetweenHalfAndDouble) {
  EXPECT_DOUBLE_EQ(ZoomIn(1.0), 1.1);
  EXPECT_DOUBLE_EQ(ZoomOut(1.0), 0.9);
  EXPECT_DOUBLE_EQ(ZoomIn(1.75), 2.0);
  EXPECT_DOUBLE_EQ(ZoomIn(2.0), 2.0);
  EXPECT_DOUBLE_EQ(ZoomOut(0.67), 0.5);
  EXPECT_DOUBLE_EQ(ZoomOut(0.5), 0.5);
  // A level between steps goes to the neighbouring step.
  EXPECT_DOUBLE_EQ(ZoomIn(1.3), 1.5);
  EXPECT_DOUBLE_EQ(ZoomOut(1.3), 1.25);
  // Eleven steps in from the smallest reach the largest, and no further.
  double zoom = kMinZoom;
  int steps = 0;
  // Ends only because ZoomIn() rises with each call until it gives exactly kMaxZoom; a step that
  // returned its argument earlier would keep this loop running.
  while (zoom < kMaxZoom) {
    zoom = ZoomIn(zoom);
    ++steps;
  }
  EXPECT_EQ(steps, 10);
}

// The first state leaves the optional members absent, and they must come back absent, not as zero
// or an empty string. The second sets each member away from its default and has a negative x,
// which is a valid position.
TEST(StoredGeometryTest, FormattedStateReadsBackUnchanged) {
  const StoredGeometry states[] = {
      StoredGeometry{},
      StoredGeometry{.width = 1000,
                     .height = 700,
                     .x = -20,
                     .y = 35,
                     .maximized = true,
                     .zoom = 1.25,
                     .background = "#f1ece4"},
  };
  for (const StoredGeometry& state : states) {
    Result<StoredGeometry> read = ParseStoredGeometry(FormatStoredGeometry(state));
    // Fatal, because the lines below use the value, which means something only after a successful
    // parse.
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value().width, state.width);
    EXPECT_EQ(read.value().height, state.height);
    EXPECT_EQ(read.value().x, state.x);
    EXPECT_EQ(read.value().y, state.y);
    EXPECT_EQ(read.value().maximized, state.maximized);
    EXPECT_DOUBLE_EQ(read.value().zoom, state.zoom);
    EXPECT_EQ(read.value().background, state.background);
  }
}

// The unknown member holds an array, so it must be skipped whatever its type. Height and zoom are
// not in the text and come from the struct's initialisers.
TEST(StoredGeometryTest, AbsentMembersKeepTheirDefaults) {
  Result<StoredGeometry> read = ParseStoredGeometry(R"({"width": 1000, "future": [1, 2]})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().width, 1000);
  EXPECT_EQ(read.value().height, 820);
  EXPECT_FALSE(read.value().x);
  EXPECT_DOUBLE_EQ(read.value().zoom, 1.0);
}

// Reasons are compared in full, so their wording is part of what the parser promises;
// LoadStoredGeometry() also prints them in its log line. Type and range are told apart: 12.5 is
// not an integer, while 0 is one but out of range. 99999999999 does not fit a 32-bit int and must
// be reported, not wrapped into some smaller width.
TEST(StoredGeometryTest, CorruptTextIsRefusedWithAReason) {
  const struct {
    const char* text;
    const char* reason;
  } kCases[] = {
      {"", "not a JSON object"},
      {"{\"width\": 1000", "not a JSON object"},
      {"[1280, 820]", "not a JSON object"},
      {"\xff\xfe{}", "not a JSON object"},
      {R"({"width": "1280"})", "width is not an integer"},
      {R"({"width": 12.5})", "width is not an integer"},
      {R"({"height": 0})", "height is out of range"},
      {R"({"width": 99999999999})", "width is out of range"},
      {R"({"x": -99999999})", "x is out of range"},
      {R"({"maximized": 1})", "maximized is not true or false"},
      {R"({"zoom": "big"})", "zoom is not a number"},
      {R"({"background": "black"})", "background is not a #rrggbb colour"},
      {R"({"background": "#12345g"})", "background is not a #rrggbb colour"},
  };
  for (const auto& c : kCases) {
    Result<StoredGeometry> read = ParseStoredGeometry(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().message, c.reason) << c.text;
  }
}

// Each row gives a state and what must come out for kScreen with a minimum of 960 by 640. The zoom
// rows leave the size at its default, which already fits, so only the zoom changes there.
TEST(StoredGeometryTest, ClampingKeepsTheWindowOnTheScreenAndAboveTheMinimum) {
  const struct {
    StoredGeometry in;
    StoredGeometry out;
  } kCases[] = {
      // Too small, too large.
      {{.width = 300, .height = 200}, {.width = 960, .height = 640}},
      {{.width = 5000, .height = 3000}, {.width = 1920, .height = 1080}},
      // Off the right and bottom edges, then off the top left.
      {{.width = 1280, .height = 820, .x = 1800, .y = 900},
       {.width = 1280, .height = 820, .x = 640, .y = 260}},
      {{.width = 1280, .height = 820, .x = -500, .y = -40},
       {.width = 1280, .height = 820, .x = 0, .y = 0}},
      // A lone coordinate means no position: centred.
      {{.width = 1280, .height = 820, .x = 100}, {.width = 1280, .height = 820}},
      // Zoom beyond the range.
      {{.zoom = 9}, {.zoom = 2.0}},
      {{.zoom = 0.1}, {.zoom = 0.5}},
  };
  for (const auto& c : kCases) {
    StoredGeometry got = ClampStoredGeometry(c.in, kScreen, 960, 640);
    EXPECT_EQ(got.width, c.out.width);
    EXPECT_EQ(got.height, c.out.height);
    EXPECT_EQ(got.x, c.out.x);
    EXPECT_EQ(got.y, c.out.y);
    EXPECT_DOUBLE_EQ(got.zoom, c.out.zoom);
  }
  // A second monitor to the right: positions are kept within it.
  const ScreenArea right{.x = 1920, .y = 0, .width = 1280, .height = 1024};
  // The limits count from the area's own origin: x = 100 lies left of this monitor and rises to
  // 1920, not to 0, while y = 100 stays because 100 + 700 is within 1024.
  StoredGeometry got =
      ClampStoredGeometry({.width = 1000, .height = 700, .x = 100, .y = 100}, right, 960, 640);
  EXPECT_EQ(got.x, 1920);
  EXPECT_EQ(got.y, 100);
}

// Gives each test its own folder and a path one level further down, in "app". That subfolder is
// deliberately not created here, so a first save has to create it.
class StoredGeometryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since g_mkdtemp() replaces the X's in place.
    char tmpl[] = "/tmp/window-state-test-XXXXXX";
    ASSERT_NE(g_mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/app/window-state.json";
  }
  void TearDown() override {
    // Goes from the inside out, because g_rmdir() removes only empty folders. Results are ignored:
    // a test that saved nothing has no file or subfolder to remove.
    g_remove(path_.c_str());
    g_rmdir((dir_ + "/app").c_str());
    g_rmdir(dir_.c_str());
  }
  std::string dir_, path_;
};

TEST_F(StoredGeometryFileTest, SavedStateLoadsBackAndNoTemporaryFileStays) {
  StoredGeometry state{
      .width = 1111, .height = 777, .x = 5, .y = 6, .maximized = true, .zoom = 1.5};
  ASSERT_TRUE(SaveStoredGeometry(path_, state).ok());
  StoredGeometry loaded = LoadStoredGeometry(path_);
  EXPECT_EQ(loaded.width, 1111);
  EXPECT_EQ(loaded.x, 5);
  EXPECT_TRUE(loaded.maximized);
  EXPECT_DOUBLE_EQ(loaded.zoom, 1.5);

  // Reads the folder itself, so a leftover temporary file of any name would show as a second
  // entry. g_dir_read_name() leaves out "." and "..", and its text belongs to the GDir, hence the
  // copies taken before closing.
  GDir* folder = g_dir_open((dir_ + "/app").c_str(), 0, nullptr);
  ASSERT_NE(folder, nullptr);
  std::vector<std::string> names;
  while (const char* name = g_dir_read_name(folder)) {
    names.emplace_back(name);
  }
  g_dir_close(folder);
  EXPECT_EQ(names, std::vector<std::string>{"window-state.json"});
}

TEST_F(StoredGeometryFileTest, MissingOrCorruptFilesGiveTheDefaults) {
  StoredGeometry missing = LoadStoredGeometry(path_);
  EXPECT_EQ(missing.width, 1280);
  EXPECT_FALSE(missing.x);

  // The save is here to create the "app" folder; without it the stream below could not open the
  // file.
  ASSERT_TRUE(SaveStoredGeometry(path_, {.width = 1000}).ok());
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path_, std::ios::trunc) << "{\"width\": 10";
  testing::internal::CaptureStderr();
  StoredGeometry corrupt = LoadStoredGeometry(path_);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(corrupt.width, 1280);
  EXPECT_EQ(corrupt.height, 820);
  EXPECT_EQ(log,
            "window state: " + path_ + " is corrupt (not a JSON object); using the defaults\n");
}

TEST_F(StoredGeometryFileTest, WhatIsNotTheHostsFileGivesTheDefaults) {
  // A FIFO would block the start, /dev/zero would fill the memory, a large
  // file is not the host's.
  const struct {
    const char* what;
    // Returns void because ASSERT_* needs that; a failed one leaves only the lambda, not the test
    // around it.
    std::function<void(const std::string&)> make;
  } kCases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero",
       [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
      {"1 MiB", [](const std::string& p) { std::ofstream(p) << std::string(1 << 20, ' '); }},
  };
  for (const auto& c : kCases) {
    // Clears what the row before made, since mkfifo() and symlink() fail on an existing name. For
    // the link this removes the link itself, not its target.
    std::filesystem::remove(path_);
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    c.make(path_);
    testing::internal::CaptureStderr();
    StoredGeometry state = LoadStoredGeometry(path_);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, 1280) << c.what;
    // Only the start is compared, as the reason in brackets may differ between the rows.
    EXPECT_TRUE(log.starts_with("window state: " + path_ + " is corrupt ("))
        << c.what << ": " << log;
  }
}

// Where the state was kept before (the data folder) and where it is kept now
// (the state folder), in every combination that matters.
TEST_F(StoredGeometryFileTest, StateMovesFromTheFormerPlaceOnceAndNothingIsLost) {
  const std::string former = dir_ + "/old/window-state.json";
  // Widths 1001, 1502 and the default 1280 show which source the state came from. The new state
  // has no x, so the old x of 40 appearing with it would reveal a mix of the two files.
  const std::string valid_old =
      FormatStoredGeometry({.width = 1001, .height = 701, .x = 40, .y = 50});
  const std::string valid_new = FormatStoredGeometry({.width = 1502, .height = 902});
  const std::string corrupt = "{\"width\": 10";
  const struct {
    const char* what;
    std::optional<std::string> old_text, new_text;
    int width;  // the state the window gets
    std::optional<int> x;
    bool old_stays;                        // the former file is still there
    std::optional<std::string> new_after;  // the text at the new place afterwards
    const char* said;                      // what standard error starts with, if anything
  } kCases[] = {
      {"nothing anywhere", {}, {}, 1280, {}, false, {}, ""},
      {"only the old file: it moves", valid_old, {}, 1001, 40, false, valid_old, ""},
      {"a corrupt old file: defaults, kept", corrupt, {}, 1280, {}, true, {}, "window state: "},
      {"only the new file", {}, valid_new, 1502, {}, false, valid_new, ""},
      {"both: the new wins, the old goes", valid_old, valid_new, 1502, {}, false, valid_new, ""},
      {"both, the new corrupt: the old moves", valid_old, corrupt, 1001, 40, false, valid_old,
       "window state: "},
      {"both corrupt: defaults, the old kept",
       corrupt,
       corrupt,
       1280,
       {},
       true,
       corrupt,
       "window state: "},
  };
  for (const auto& c : kCases) {
    // Both folders go, so each row starts with neither place existing, and a move has to create
    // the new folder.
    std::filesystem::remove_all(dir_ + "/old");
    std::filesystem::remove_all(dir_ + "/app");
    for (const auto& [text, where] :
         {std::pair{c.old_text, former}, std::pair{c.new_text, path_}}) {
      if (text) {
        std::filesystem::create_directories(std::filesystem::path(where).parent_path());
        std::ofstream(where) << *text;
      }
    }
    testing::internal::CaptureStderr();
    StoredGeometry state = LoadMovedStoredGeometry(path_, former);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.width, c.width) << c.what;
    EXPECT_EQ(state.x, c.x) << c.what;
    EXPECT_EQ(std::filesystem::exists(former), c.old_stays) << c.what;
    // Stays empty when there is no file, so one comparison covers both existence and content. It
    // is byte for byte: a moved state must be written as the same text.
    std::optional<std::string> after;
    if (std::filesystem::exists(path_)) {
      std::ifstream in(path_);
      after = std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(after, c.new_after) << c.what;
    EXPECT_TRUE(log.starts_with(c.said)) << c.what << ": " << log;
    // Every string starts with "", so the check above passes any log in the silent rows; this one
    // makes them require silence.
    EXPECT_EQ(log.empty(), std::string(c.said).empty()) << c.what << ": " << log;
  }
  // TearDown() does not know this folder, and could not remove the one around it while it stands.
  std::filesystem::remove_all(dir_ + "/old");
}

TEST_F(StoredGeometryFileTest, AnOldStateThatCannotBeWrittenAnewStaysAndIsStillUsed) {
  const std::string former = dir_ + "/old/window-state.json";
  std::filesystem::create_directories(dir_ + "/old");
  std::ofstream(former) << FormatStoredGeometry({.width = 1003, .height = 703});
  // A plain file where the new folder would be: nothing can be written there.
  std::ofstream(dir_ + "/app") << "in the way";
  testing::internal::CaptureStderr();
  StoredGeometry state = LoadMovedStoredGeometry(path_, former);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(state.width, 1003);
  EXPECT_TRUE(std::filesystem::exists(former));
  // Searches for the fixed part only, leaving the reason open.
  EXPECT_NE(log.find("window state: cannot move " + former + " ("), std::string::npos) << log;
  // This is a plain file, which the g_rmdir() in TearDown() would not remove.
  std::filesystem::remove(dir_ + "/app");
  std::filesystem::remove_all(dir_ + "/old");
}

}  // namespace
}  // namespace av
