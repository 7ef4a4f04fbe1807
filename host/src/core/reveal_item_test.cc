/*
 * Checks how a file is shown in its folder and how the command's arguments are validated. The
 * fixture supplies a file, its folder and a launcher, and Launched() gives back what that launcher
 * was asked to open. A recording file manager takes the place of the desktop's, so a test can tell
 * whether a request was taken there or passed on to the launcher.
 */
#include "core/reveal_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reveal_item_fixture.h"

namespace av {
namespace {

// Records the paths it is asked to show; takes them when `takes` is set.
class RecordingFileManager : public FileManager {
 public:
  explicit RecordingFileManager(bool takes) : takes_(takes) {}
  bool ShowItemSelected(const std::string& path) const override {
    shown.push_back(path);
    return takes_;
  }
  // Mutable because ShowItemSelected is const and still has to record.
  mutable std::vector<std::string> shown;

 private:
  bool takes_;
};

using RevealItemTest = RevealItemFixture;

TEST_F(RevealItemTest, AFileManagerThatTakesTheRequestShowsTheFile) {
  const RecordingFileManager manager(/*takes=*/true);
  Status status = RevealItemInDir(file_, launcher_, &manager);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(manager.shown, std::vector<std::string>{file_});
  EXPECT_EQ(Launched(), "");
}

TEST_F(RevealItemTest, WithoutAFileManagerOrWhenItRefusesTheFolderOpens) {
  const RecordingFileManager refusing(/*takes=*/false);
  // The casts give both list elements one type; a bare nullptr and &refusing would not deduce a
  // common initializer_list.
  for (const FileManager* manager :
       {static_cast<const FileManager*>(nullptr), static_cast<const FileManager*>(&refusing)}) {
    Status status = RevealItemInDir(file_, launcher_, manager);
    ASSERT_TRUE(status.ok()) << status.error().message;
  }
  // The null pass has nothing to record, so one entry covers two passes, while the launcher opens
  // the folder in both.
  EXPECT_EQ(refusing.shown, std::vector<std::string>{file_});
  EXPECT_EQ(Launched(), dir_ + "\n" + dir_ + "\n");
}

TEST_F(RevealItemTest, FailsForAMissingPathOrAFailingLauncher) {
  const RecordingFileManager refusing(/*takes=*/false);
  Status missing = RevealItemInDir(dir_ + "/nothing", launcher_, &refusing);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message,
            "Failed to reveal " + dir_ + "/nothing: no such file or folder");
  EXPECT_TRUE(refusing.shown.empty());  // a missing path never reaches the file manager

  Status no_launcher = RevealItemInDir(file_, dir_ + "/no-launcher", &refusing);
  ASSERT_FALSE(no_launcher.ok());
  // A position of 0 means the message starts with this text; whatever follows it is left open.
  EXPECT_EQ(no_launcher.error().message.find("Failed to reveal " + file_ + ": " + dir_ +
                                             "/no-launcher could not be started"),
            0u)
      << no_launcher.error().message;
}

TEST(RevealArgsTest, NeedsAnAbsolutePathString) {
  struct Case {
    nlohmann::json args;
    const char* error;  // nullptr: accepted
  };
  // The explicit length 4 keeps the NUL inside "/a\0b"; built from the literal alone, the string
  // would end at "/a" and not test the NUL at all.
  const Case kCases[] = {
      {{{"path", "/home/user/file.txt"}}, nullptr},
      {nlohmann::json::object(), "command reveal_item_in_dir missing required key path"},
      {{{"path", 1}}, "command reveal_item_in_dir: path must be a string, not number"},
      {{{"path", "file.txt"}}, "command reveal_item_in_dir: path must be an absolute file path"},
      {{{"path", ""}}, "command reveal_item_in_dir: path must be an absolute file path"},
      {{{"path", std::string("/a\0b", 4)}},
       "command reveal_item_in_dir: path must be an absolute file path"},
  };
  for (const Case& c : kCases) {
    Result<std::string> path = ParseRevealArgs(c.args);
    if (c.error == nullptr) {
      EXPECT_TRUE(path.ok()) << c.args.dump();
    } else {
      ASSERT_FALSE(path.ok()) << c.args.dump();
      EXPECT_EQ(path.error().message, c.error);
    }
  }
}

}  // namespace
}  // namespace av
