#include "core/download_records.h"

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

namespace fs = std::filesystem;

const std::string kDigest(64, 'a');

DownloadRecord Verified(const std::string& url, const std::string& path, std::uint64_t bytes) {
  return DownloadRecord{.url = url, .sha256 = kDigest, .path = path, .bytes = bytes, .time = 1};
}

class DownloadRecordsTest : public ::testing::Test {
 protected:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  TempFolder temp_{"download-records-XXXXXX"};
  const std::string root_ = temp_.path();
};

TEST(DownloadRecordsParseTest, ReadsBackWhatItWrites) {
  std::vector<DownloadRecord> records = {
      Verified("https://a.dev/x.zip", "/home/u/Downloads/x.zip", 10),
      DownloadRecord{.url = "http://localhost:4000/y.bin",
                     .sha256 = kDigest,
                     .state = DownloadRecord::State::kInterrupted,
                     .path = "/home/u/Downloads/y.bin.part",
                     .bytes = 5,
                     .total = 9,
                     .validator = "\"etag\"",
                     .time = 1766000000},
  };
  Result<std::vector<DownloadRecord>> back = ParseDownloadRecords(FormatDownloadRecords(records));
  ASSERT_TRUE(back.ok()) << back.error().message;
  ASSERT_EQ(back.value().size(), 2u);
  EXPECT_EQ(back.value()[1].state, DownloadRecord::State::kInterrupted);
  EXPECT_EQ(back.value()[1].total, 9u);
  EXPECT_EQ(back.value()[1].validator, "\"etag\"");
  EXPECT_EQ(back.value()[1].time, 1766000000);
  EXPECT_EQ(back.value()[0].path, "/home/u/Downloads/x.zip");
  // The page's list carries no validator.
  EXPECT_EQ(DownloadListJson({records[1]}),
            "[{\"url\":\"http://localhost:4000/y.bin\",\"sha256\":\"" + kDigest +
                "\",\"state\":\"interrupted\",\"path\":\"/home/u/Downloads/y.bin.part\","
                "\"bytes\":5,\"total\":9,\"time\":1766000000}]");
}

TEST(DownloadRecordsParseTest, SkipsMalformedEntriesAndRefusesMalformedFiles) {
  const std::string good = R"({"url":"https://a.dev/x","sha256":")" + kDigest +
                           R"(","state":"verified","path":"/d/x","bytes":1,"time":2})";
  struct Case {
    std::string text;
    int kept;  // -1: the whole file is refused
  };
  const Case kCases[] = {
      {R"({"downloads":[)" + good + "]}", 1},
      {R"({"downloads":[)" + good + "," + good + "]}", 1},  // one record per address
      {R"({"downloads":[{"url":"ftp://a/x","sha256":")" + kDigest +
           R"(","state":"verified","path":"/d/x","bytes":1,"time":2}]})",
       0},
      {R"({"downloads":[{"url":"https://a.dev/x","sha256":"abc","state":"verified","path":"/d/x","bytes":1,"time":2}]})",
       0},
      {R"({"downloads":[{"url":"https://a.dev/x","sha256":")" + kDigest +
           R"(","state":"verified","path":"relative","bytes":1,"time":2}]})",
       0},
      {R"({"downloads":[{"url":"https://a.dev/x","sha256":")" + kDigest +
           R"(","state":"odd","path":"/d/x","bytes":1,"time":2}]})",
       0},
      {R"({"downloads":[{"url":"https://a.dev/x","sha256":")" + kDigest +
           R"(","state":"verified","path":"/d/x","bytes":-1,"time":2}]})",
       0},
      {R"({"downloads":[1,"x",null,[]]})", 0},
      {R"({"downloads":{}})", -1},
      {R"([])", -1},
      {"", -1},
      {"{\"downloads\":[", -1},
  };
  for (const Case& c : kCases) {
    Result<std::vector<DownloadRecord>> records = ParseDownloadRecords(c.text);
    if (c.kept < 0) {
      EXPECT_FALSE(records.ok()) << c.text;
    } else {
      ASSERT_TRUE(records.ok()) << c.text;
      EXPECT_EQ(records.value().size(), static_cast<std::size_t>(c.kept)) << c.text;
    }
  }
}

TEST_F(DownloadRecordsTest, KeepsTheNewestRecordPerAddressUpToTheCap) {
  const std::string path = root_ + "/state/app/downloads.json";
  DownloadRecordFile file(path);
  EXPECT_TRUE(file.Records().empty()) << "no file yet";
  for (std::size_t i = 0; i < kMaxDownloadRecords + 5; ++i) {
    ASSERT_TRUE(file.Remember(Verified("https://a.dev/" + std::to_string(i), "/d/x", i)).ok());
  }
  ASSERT_TRUE(file.Remember(Verified("https://a.dev/7", "/d/y", 70)).ok());
  ASSERT_TRUE(file.Forget("https://a.dev/8").ok());
  // A second reader of the same file, as after a restart.
  DownloadRecordFile again(path);
  std::vector<DownloadRecord> records = again.Records();
  ASSERT_EQ(records.size(), kMaxDownloadRecords - 1);
  EXPECT_EQ(records.front().url, "https://a.dev/7");
  EXPECT_EQ(records.front().bytes, 70u);
  EXPECT_FALSE(again.Find("https://a.dev/8"));
  EXPECT_FALSE(again.Find("https://a.dev/0")) << "the oldest went past the cap";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the record file is in the folder: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/state/app"), fs::directory_iterator{}),
            1);
}

TEST_F(DownloadRecordsTest, AHostileRecordFileIsReadAsNone) {
  const std::string fifo = root_ + "/fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = root_ + "/big.json";
  Write(big, "{\"downloads\":[" + std::string(kMaxDownloadRecordFileBytes, ' ') + "]}");
  const std::string link = root_ + "/link.json";
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& path : {fifo, big, link, root_ + "/missing.json"}) {
    // A FIFO with no writer must not block, /dev/zero must not be read.
    EXPECT_TRUE(DownloadRecordFile(path).Records().empty()) << path;
  }
}

TEST_F(DownloadRecordsTest, OnlyFilesStillInPlaceAreListed) {
  Write(root_ + "/same", "12345");
  Write(root_ + "/shorter", "123");
  Write(root_ + "/part", "123");
  Write(root_ + "/bigpart", "1234567");
  ASSERT_EQ(symlink((root_ + "/same").c_str(), (root_ + "/link").c_str()), 0);
  auto interrupted = [](const std::string& path, std::uint64_t bytes) {
    DownloadRecord record = Verified("https://a.dev/" + path, path, bytes);
    record.state = DownloadRecord::State::kInterrupted;
    return record;
  };
  std::vector<DownloadRecord> all = {
      Verified("https://a.dev/1", root_ + "/same", 5),     // kept
      Verified("https://a.dev/2", root_ + "/shorter", 5),  // changed
      Verified("https://a.dev/3", root_ + "/gone", 5),     // moved away
      Verified("https://a.dev/4", root_ + "/link", 5),     // not a regular file
      interrupted(root_ + "/part", 5),                     // kept: fewer bytes is fine
      interrupted(root_ + "/bigpart", 5),                  // more than recorded
  };
  std::vector<DownloadRecord> kept = RecordsStillOnDisk(all);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].url, "https://a.dev/1");
  EXPECT_EQ(kept[1].path, root_ + "/part");
}

}  // namespace
}  // namespace av
