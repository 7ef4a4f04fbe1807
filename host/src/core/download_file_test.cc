/*
 * Runs PartFile against real files in a temporary folder and checks both its answers and what is
 * left on disk. The fixture's Write() and Read() bypass PartFile, so they can act as another
 * program or inspect the result, and Listing() shows the folder's exact contents. Some tests
 * change the folder between the reservation and Keep(), since that is when a name can be taken or
 * swapped.
 */
#include "core/download_file.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace av {
namespace {

namespace fs = std::filesystem;

class DownloadFileTest : public ::testing::Test {
 protected:
  // Only builds the path; the folder and its parent are left for Reserve() to create.
  void SetUp() override { folder_ = root_ + "/missing/Downloads"; }

  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next step.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  PartFile Reserve(const std::string& name) {
    Result<PartFile> part = PartFile::Reserve(folder_, name);
    // ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(part.ok()) << (part.ok() ? "" : part.error().message);
    return std::move(part).value();
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorted by bytes, "app (1).zip.part" comes before
    // "app.zip.part" because a space is less than a dot.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before root_, whose initialiser reads its path.
  TempFolder temp_{"download-file-XXXXXX"};
  const std::string root_ = temp_.path();
  std::string folder_;
};

TEST_F(DownloadFileTest, ReservingCreatesTheFolderAndAFreePartFile) {
  PartFile first = Reserve("app.zip");
  EXPECT_EQ(first.part_path(), folder_ + "/app.zip.part");
  // The first is still running: its ".part" is taken.
  PartFile second = Reserve("app.zip");
  EXPECT_EQ(second.part_path(), folder_ + "/app (1).zip.part");
  // A finished file of the next name is never overwritten either.
  Write(folder_ + "/app (2).zip", "kept");
  PartFile third = Reserve("app.zip");
  // 0 and 1 are taken by ".part" files and 2 by the finished file, which leaves 3.
  EXPECT_EQ(third.part_path(), folder_ + "/app (3).zip.part");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"app (1).zip.part", "app (2).zip",
                                                 "app (3).zip.part", "app.zip.part"}));
}

TEST_F(DownloadFileTest, WrittenBytesAreKeptWithoutExecutePermission) {
  PartFile part = Reserve("tool");
  ASSERT_TRUE(part.Write("hello ", 6).ok());
  ASSERT_TRUE(part.Write("world\n", 6).ok());
  // 0755 & 0666 is 0644, the mode expected below.
  ASSERT_EQ(chmod(part.part_path().c_str(), 0755), 0);
  Result<std::string> kept = part.Keep();
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept.value(), folder_ + "/tool");
  EXPECT_EQ(Read(kept.value()), "hello world\n");
  struct stat info {};
  ASSERT_EQ(stat(kept.value().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  part.Discard();  // after keeping, nothing is removed
  EXPECT_EQ(Listing(), std::vector<std::string>{"tool"});
}

TEST_F(DownloadFileTest, ANameTakenWhileDownloadingIsNotReplaced) {
  PartFile part = Reserve("a.zip");
  ASSERT_TRUE(part.Write("new", 3).ok());
  // Created after the reservation, so Keep() gets EEXIST for number 0 and moves on to 1.
  Write(folder_ + "/a.zip", "old");
  Result<std::string> kept = part.Keep();
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(), folder_ + "/a (1).zip");
  EXPECT_EQ(Read(folder_ + "/a.zip"), "old");
  EXPECT_EQ(Read(folder_ + "/a (1).zip"), "new");
}

TEST_F(DownloadFileTest, ASymlinkSwappedInForThePartFileIsNeverFollowed) {
  const std::string victim = root_ + "/victim";
  Write(victim, "precious");
  struct stat before {};
  ASSERT_EQ(lstat(victim.c_str(), &before), 0);
  PartFile part = Reserve("a.zip");
  // Someone replaces the reserved name with a link to another file.
  ASSERT_EQ(g_unlink(part.part_path().c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), part.part_path().c_str()), 0);
  // This and the truncation succeed: the unlinked file lives on behind the descriptor, and the
  // link's target is not involved.
  ASSERT_TRUE(part.Write("bytes", 5).ok());
  ASSERT_TRUE(part.TruncateTo(0).ok());
  // The name now leads to the link's own inode, which differs from that of the open file.
  Result<std::string> kept = part.Keep();
  ASSERT_FALSE(kept.ok());
  EXPECT_NE(kept.error().message.find("was replaced while downloading"), std::string::npos);
  part.Discard();
  EXPECT_EQ(Read(victim), "precious");
  struct stat after {};
  ASSERT_EQ(lstat(victim.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode) << "the target's mode is untouched";
  // The link is someone else's: left alone, and no final name appeared.
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.zip.part"});
}

TEST_F(DownloadFileTest, TruncatingAndReadingBackTheBytesOnDisk) {
  PartFile part = Reserve("a.bin");
  ASSERT_TRUE(part.Write("0123456789", 10).ok());
  // Also moves the position to 4, so "xy" lands right after "0123" and the size is 6.
  ASSERT_TRUE(part.TruncateTo(4).ok());
  ASSERT_TRUE(part.Write("xy", 2).ok());
  ASSERT_EQ(part.Size().value(), 6u);
  std::string back;
  ASSERT_TRUE(part.ReadPrefix(6,
                              [&](const unsigned char* data, std::size_t size) {
                                back.append(reinterpret_cast<const char*>(data), size);
                              })
                  .ok());
  EXPECT_EQ(back, "0123xy");
  // Six bytes can be read, then pread() returns 0 before the seventh.
  EXPECT_FALSE(part.ReadPrefix(7, [](const unsigned char*, std::size_t) {}).ok());
}

TEST_F(DownloadFileTest, ReopeningAPartFileLeftBehind) {
  {
    // The end of this block destroys the PartFile, which closes the file but leaves it on disk, as
    // an interrupted download would.
    PartFile part = Reserve("b.bin");
    ASSERT_TRUE(part.Write("abc", 3).ok());
  }
  const std::string path = folder_ + "/b.bin.part";
  Result<PartFile> reopened = PartFile::Reopen(path, 3);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message;
  PartFile part = std::move(reopened).value();
  // Reopening starts at position 0; without this call "def" would overwrite "abc".
  ASSERT_TRUE(part.TruncateTo(3).ok());
  ASSERT_TRUE(part.Write("def", 3).ok());
  Result<std::string> kept = part.Keep();
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(Read(kept.value()), "abcdef");

  // What may not be resumed: more bytes than recorded, a symlink, a FIFO,
  // something that is not a ".part" file, a relative path.
  Write(folder_ + "/big.part", "0123456789");
  ASSERT_EQ(symlink((folder_ + "/big.part").c_str(), (folder_ + "/link.part").c_str()), 0);
  ASSERT_EQ(mkfifo((folder_ + "/pipe.part").c_str(), 0600), 0);
  Write(folder_ + "/plain.zip", "x");
  // With a limit of 5, "big.part" fails for its 10 bytes and is removed first, so the link then
  // points at nothing; is_symlink() below looks at the link itself.
  for (const std::string& bad :
       {folder_ + "/big.part", folder_ + "/link.part", folder_ + "/pipe.part",
        folder_ + "/plain.zip", std::string("relative.part"), folder_ + "/missing.part"}) {
    EXPECT_FALSE(PartFile::Reopen(bad, 5).ok()) << bad;
  }
  // The one that grew past its record is gone; the link and the FIFO stay.
  EXPECT_FALSE(fs::exists(folder_ + "/big.part"));
  EXPECT_TRUE(fs::is_symlink(folder_ + "/link.part"));
  EXPECT_TRUE(fs::is_fifo(folder_ + "/pipe.part"));
}

TEST_F(DownloadFileTest, DiscardingRemovesThePartFile) {
  PartFile part = Reserve("gone.zip");
  part.Discard();
  EXPECT_TRUE(Listing().empty());
}

TEST_F(DownloadFileTest, AnUnwritableFolderIsADownloadFailure) {
  // /proc takes no new folders, even from root, so the failure does not depend on who runs the
  // test.
  Result<PartFile> part = PartFile::Reserve("/proc/no-such-folder", "a.zip");
  ASSERT_FALSE(part.ok());
  EXPECT_EQ(part.error().message.rfind("Download failed: ", 0), 0u) << part.error().message;
}

}  // namespace
}  // namespace av
