#include "core/download_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/download_progress.h"

namespace av {
namespace {

using nlohmann::json;

const std::string kDigest(64, 'a');
const std::string kMixedCaseDigest =
    "4B227777D4DD1FC61C6F884F48641D02B4D121D3FD328CB08B5531FCACDABF8A";

TEST(DownloadRequestTest, OnlyHttpsAndLocalHttpAddressesMayBeDownloaded) {
  const struct {
    std::string url;
    bool allowed;
  } kCases[] = {
      {"https://arinvesk.dev/files/app.dmg", true},
      {"https://arinvesk.dev", true},
      {"https://cdn.example.org:8443/a?b=c#d", true},
      {"http://localhost:4000/files/releases/a.apk", true},
      {"http://localhost:1/x", true},
      {"http://localhost:65535/", true},
      {"http://localhost:65536/x", false},
      {"http://localhost:0/x", false},
      {"http://localhost:04000/x", false},
      {"http://localhost/x", false},
      {"http://localhost:4000", false},
      {"http://localhost:4000?x", false},
      {"http://localhost.evil.example:4000/x", false},
      {"http://localhost:4000@evil.example/x", false},
      {"http://example.org/x", false},
      {"http://127.0.0.1:4000/x", false},
      {"file:///etc/passwd", false},
      {"ftp://arinvesk.dev/a.zip", false},
      {"HTTPS://arinvesk.dev/a", false},
      {"https://", false},
      {"https:///a", false},
      {"https://user:pass@arinvesk.dev/a", false},
      {"https://[::1]/a", false},
      {"https://arinvesk.dev:99999/a", false},
      {"https://arin vesk.dev/a", false},
      {"https://arinvesk.dev/a b", false},
      {"https://arinvesk.dev/a\tb", false},
      {"https://arinvesk.dev/a\nb", false},
      {"https://arinvesk.dev/\x7f", false},
      {"https://arinvesk.dev/a\xc2\xa0", false},  // a no-break space
      {"https://arinvesk.dev/a\xff", false},      // not UTF-8
      {"https://arinvesk.dev/" + std::string(std::size_t{40} * 1024, 'a'), false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsDownloadableUrl(c.url), c.allowed) << c.url.substr(0, 80);
  }
}

TEST(DownloadRequestTest, StartArgumentsAreDecoded) {
  Result<DownloadRequest> full = ParseDownloadStartArgs(json{{"url", "https://arinvesk.dev/a.zip"},
                                                             {"sha256", kMixedCaseDigest},
                                                             {"size", 1024},
                                                             {"name", "a.zip"},
                                                             {"extra", true}});
  ASSERT_TRUE(full.ok()) << full.error().message;
  EXPECT_EQ(full.value().url, "https://arinvesk.dev/a.zip");
  EXPECT_EQ(full.value().sha256,
            "4b227777d4dd1fc61c6f884f48641d02b4d121d3fd328cb08b5531fcacdabf8a");
  EXPECT_EQ(full.value().size, 1024u);
  EXPECT_EQ(full.value().name, "a.zip");
  EXPECT_EQ(full.value().ByteLimit(), 1024u);

  Result<DownloadRequest> bare = ParseDownloadStartArgs(json{{"url", "http://localhost:4000/f"},
                                                             {"sha256", kDigest},
                                                             {"size", nullptr},
                                                             {"name", nullptr}});
  ASSERT_TRUE(bare.ok()) << bare.error().message;
  EXPECT_FALSE(bare.value().size);
  EXPECT_FALSE(bare.value().name);
  EXPECT_EQ(bare.value().ByteLimit(), kMaxDownloadBytes);

  Result<DownloadRequest> huge = ParseDownloadStartArgs(
      json{{"url", "https://a.dev/f"}, {"sha256", kDigest}, {"size", 1ull << 40}});
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(huge.value().ByteLimit(), kMaxDownloadBytes);
}

TEST(DownloadRequestTest, BadStartArgumentsAreRefused) {
  const std::string url = "https://arinvesk.dev/a.zip";
  const struct {
    json args;
    std::string refusal;
  } kCases[] = {
      {json{{"url", "file:///etc/passwd"}, {"sha256", kDigest}},
       "Not allowed to download file:///etc/passwd"},
      {json{{"url", "ftp://arinvesk.dev/a"}, {"sha256", kDigest}},
       "Not allowed to download ftp://arinvesk.dev/a"},
      {json{{"url", "http://example.org/a"}, {"sha256", "nonsense"}},
       "Not allowed to download http://example.org/a"},
      {json{{"url", url}, {"sha256", std::string(63, 'a')}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", std::string(65, 'a')}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", std::string(63, 'a') + "g"}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", 7}}, "invalid SHA-256 digest"},
      {json{{"url", url}}, "invalid SHA-256 digest"},
      {json{{"sha256", kDigest}}, "invalid SHA-256 digest"},
      {json{{"url", 5}, {"sha256", kDigest}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", kDigest}, {"size", -1}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", kDigest}, {"size", 1.5}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", kDigest}, {"size", "10"}}, "invalid SHA-256 digest"},
      {json{{"url", url}, {"sha256", kDigest}, {"name", 3}}, "invalid SHA-256 digest"},
      {json::array(), "invalid SHA-256 digest"},
  };
  for (const auto& c : kCases) {
    Result<DownloadRequest> parsed = ParseDownloadStartArgs(c.args);
    ASSERT_FALSE(parsed.ok()) << c.args.dump();
    EXPECT_EQ(parsed.error().message, c.refusal) << c.args.dump();
  }
}

TEST(DownloadRequestTest, ALabelIsKeptToOneLineOfANotice) {
  json args{{"url", "https://a.dev/x.zip"}, {"sha256", kDigest}, {"label", "Ledgerline 1.8.0"}};
  EXPECT_EQ(ParseDownloadStartArgs(args).value().label, "Ledgerline 1.8.0");
  std::string accents;
  for (int i = 0; i < 150; ++i) {
    accents += "\xc3\xa9";
  }
  args["label"] = "x" + accents;  // byte 200 is the second of a pair
  EXPECT_EQ(ParseDownloadStartArgs(args).value().label, "x" + accents.substr(0, 198));
  args["label"] = nullptr;
  EXPECT_FALSE(ParseDownloadStartArgs(args).value().label);
  args["label"] = 5;
  EXPECT_FALSE(ParseDownloadStartArgs(args).ok());
}

TEST(DownloadRequestTest, CancelTakesAnyAddressString) {
  EXPECT_EQ(ParseDownloadCancelArgs(json{{"url", "ftp://x"}}).value(), "ftp://x");
  EXPECT_FALSE(ParseDownloadCancelArgs(json{{"url", 1}}).ok());
  EXPECT_FALSE(ParseDownloadCancelArgs(json::object()).ok());
}

TEST(DownloadRequestTest, DigestsCompareExactly) {
  EXPECT_TRUE(IsSha256Hex(kMixedCaseDigest));
  EXPECT_FALSE(IsSha256Hex(" " + kDigest.substr(1)));
  EXPECT_TRUE(CompareDigest("a.zip", kDigest, kDigest).ok());
  const std::string other(64, 'b');
  Status mismatch = CompareDigest("a.zip", kDigest, other);
  ASSERT_FALSE(mismatch.ok());
  EXPECT_EQ(mismatch.error().message,
            "Checksum mismatch for a.zip: expected " + kDigest + ", got " + other);
}

TEST(DownloadRequestTest, ResultAndProgressAreJson) {
  EXPECT_EQ(DownloadResultJson("/home/u/Downloads/a.zip", 12, kDigest),
            R"({"path":"/home/u/Downloads/a.zip","bytes":12,"sha256":")" + kDigest + "\"}");
  EXPECT_EQ(DownloadProgressJson("https://a.dev/x", 5, 10),
            R"({"url":"https://a.dev/x","received":5,"total":10,"reconnecting":false})");
  EXPECT_EQ(
      DownloadProgressJson("https://a.dev/</script>\u2028", 5, std::nullopt, true),
      R"({"url":"https://a.dev/</script>\u2028","received":5,"total":null,"reconnecting":true})");
  EXPECT_EQ(DownloadFailedText("HTTP status 404"), "Download failed: HTTP status 404");
}

TEST(DownloadRequestTest, ProgressIsThrottledToTenASecond) {
  using std::chrono::milliseconds;
  ProgressThrottle throttle;
  const ProgressThrottle::Clock::time_point start{};
  const struct {
    int at_ms;
    bool allowed;
  } kSteps[] = {{0, true},    {1, false},  {99, false},  {100, true},  {150, false},
                {199, false}, {200, true}, {1000, true}, {1001, false}};
  for (const auto& step : kSteps) {
    EXPECT_EQ(throttle.Allow(start + milliseconds(step.at_ms)), step.allowed) << step.at_ms;
  }
}

}  // namespace
}  // namespace av
