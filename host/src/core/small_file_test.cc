/*
 * Runs ReadSmallRegularFile with a limit of 64 bytes over a table of paths, most of them made in a
 * temporary folder. A row tells whether the call succeeds and what comes back, which keeps a
 * missing file (success, no value) distinct from an empty one (success, empty string).
 */
#include "core/small_file.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace av {
namespace {

class SmallFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Must stay declared before root_, which is initialised from its path.
  TempFolder temp_{"small-file-XXXXXX"};
  const std::string root_ = temp_.path();
};

TEST_F(SmallFileTest, ReadsOnlySmallRegularFiles) {
  const std::string fifo = root_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string to_zero = root_ + "/zero";
  ASSERT_EQ(symlink("/dev/zero", to_zero.c_str()), 0);
  const std::string to_file = root_ + "/link";
  ASSERT_EQ(symlink(Write("target", "x").c_str(), to_file.c_str()), 0);
  struct Case {
    std::string path;
    bool ok;
    std::optional<std::string> contents;
  };
  // The Write() calls create their files while the table is built, before the first read. Sizes 64
  // and 65 sit on either side of the limit, so an off-by-one in the size check fails one of them.
  const Case kCases[] = {
      {Write("small", "{\"a\":1}"), true, "{\"a\":1}"},
      {Write("empty", ""), true, ""},
      {Write("limit", std::string(64, 'x')), true, std::string(64, 'x')},
      {Write("over", std::string(65, 'x')), false, std::nullopt},
      {Write("big", std::string(std::size_t{1} << 20, 'x')), false, std::nullopt},
      {root_ + "/missing", true, std::nullopt},
      // A FIFO with no writer must not block the reader.
      {fifo, false, std::nullopt},
      // A link is not followed, whether to a device or to a file.
      {to_zero, false, std::nullopt},
      {to_file, false, std::nullopt},
      {"/dev/zero", false, std::nullopt},
      {root_, false, std::nullopt},
  };
  for (const Case& c : kCases) {
    Result<std::optional<std::string>> read = ReadSmallRegularFile(c.path, 64);
    ASSERT_EQ(read.ok(), c.ok) << c.path;
    if (read.ok()) {
      EXPECT_EQ(read.value(), c.contents) << c.path;
    } else {
      // The wording of a refusal is left open, but it must name the path.
      EXPECT_NE(read.error().message.find(c.path), std::string::npos) << read.error().message;
    }
  }
}

}  // namespace
}  // namespace av
