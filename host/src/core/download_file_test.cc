#include "core/download_file.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace av {
namespace {

namespace fs = std::filesystem;

// SHA-256 of "hello world\n".
constexpr const char* kHelloDigest =
    "a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447";

class DownloadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* dir = g_dir_make_tmp("download-file-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    root_ = dir;
    g_free(dir);
    folder_ = root_ + "/missing/Downloads";
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
  std::string folder_;
};

TEST_F(DownloadFileTest, ReservingCreatesTheFolderAndAFreePartFile) {
  Result<DownloadTarget> first = ReserveDownloadTarget(folder_, "app.tar.gz");
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first.value().name, "app.tar.gz");
  EXPECT_EQ(first.value().part_path, folder_ + "/app.tar.gz.part");

  // The first is still running: its ".part" is taken.
  Result<DownloadTarget> second = ReserveDownloadTarget(folder_, "app.tar.gz");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().name, "app (1).tar.gz");

  // A finished file of the next name is never overwritten either.
  Write(folder_ + "/app (2).tar.gz", "kept");
  Result<DownloadTarget> third = ReserveDownloadTarget(folder_, "app.tar.gz");
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third.value().name, "app (3).tar.gz");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"app (1).tar.gz.part", "app (2).tar.gz",
                                                 "app (3).tar.gz.part", "app.tar.gz.part"}));
}

TEST_F(DownloadFileTest, AnExistingFileGetsANumberedName) {
  fs::create_directories(folder_);
  Write(folder_ + "/notes.txt", "old");
  Result<DownloadTarget> target = ReserveDownloadTarget(folder_, "notes.txt");
  ASSERT_TRUE(target.ok());
  Write(target.value().part_path, "hello world\n");
  Result<DownloadedFile> kept = KeepVerifiedDownload(target.value(), kHelloDigest);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept.value().path, folder_ + "/notes (1).txt");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"notes (1).txt", "notes.txt"}));
  std::ifstream old(folder_ + "/notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
}

TEST_F(DownloadFileTest, AMatchingFileIsKeptWithoutExecutePermission) {
  Result<DownloadTarget> target = ReserveDownloadTarget(folder_, "tool");
  ASSERT_TRUE(target.ok());
  Write(target.value().part_path, "hello world\n");
  g_chmod(target.value().part_path.c_str(), 0777);
  Result<DownloadedFile> kept = KeepVerifiedDownload(target.value(), kHelloDigest);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept.value().path, folder_ + "/tool");
  EXPECT_EQ(kept.value().bytes, 12u);
  EXPECT_EQ(kept.value().sha256, kHelloDigest);
  struct stat info {};
  ASSERT_EQ(stat(kept.value().path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0111, 0u);
  EXPECT_EQ(Listing(), std::vector<std::string>{"tool"});
}

TEST_F(DownloadFileTest, ANameTakenWhileDownloadingIsNotReplaced) {
  Result<DownloadTarget> target = ReserveDownloadTarget(folder_, "a.zip");
  ASSERT_TRUE(target.ok());
  Write(folder_ + "/a.zip", "someone else's");
  Write(target.value().part_path, "hello world\n");
  Result<DownloadedFile> kept = KeepVerifiedDownload(target.value(), kHelloDigest);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept.value().path, folder_ + "/a (1).zip");
  EXPECT_EQ(fs::file_size(folder_ + "/a.zip"), 14u);
}

TEST_F(DownloadFileTest, AMismatchLeavesNothingBehind) {
  Result<DownloadTarget> target = ReserveDownloadTarget(folder_, "a.zip");
  ASSERT_TRUE(target.ok());
  Write(target.value().part_path, "hello world\n");
  const std::string expected(64, '0');
  Result<DownloadedFile> kept = KeepVerifiedDownload(target.value(), expected);
  ASSERT_FALSE(kept.ok());
  EXPECT_EQ(kept.error().message,
            "Checksum mismatch for a.zip: expected " + expected + ", got " + kHelloDigest);
  EXPECT_TRUE(Listing().empty());
}

TEST_F(DownloadFileTest, DiscardingRemovesThePartFile) {
  Result<DownloadTarget> target = ReserveDownloadTarget(folder_, "a.zip");
  ASSERT_TRUE(target.ok());
  DiscardDownload(target.value());
  EXPECT_TRUE(Listing().empty());
}

TEST_F(DownloadFileTest, AnUnwritableFolderIsADownloadFailure) {
  Write(root_ + "/file", "x");
  Result<DownloadTarget> target = ReserveDownloadTarget(root_ + "/file/sub", "a.zip");
  ASSERT_FALSE(target.ok());
  EXPECT_EQ(target.error().message.rfind("Download failed: cannot create the folder ", 0), 0u)
      << target.error().message;
}

}  // namespace
}  // namespace av
