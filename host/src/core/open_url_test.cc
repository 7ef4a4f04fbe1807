/*
 * Runs OpenUrl() with real launcher scripts that write down what they were given, so a test can
 * tell a refusal from a launch. An allowed address must appear in the record; a refused one must
 * leave the record empty and return the exact refusal text. The decoding of the JSON arguments is
 * tested separately at the end and needs no launcher.
 */
#include "core/open_url.h"

#include <gtest/gtest.h>

#include <string>

#include "core/address_hygiene.h"
#include "recording_launcher.h"

namespace av {
namespace {

// An ok launcher and one that exits with status 3, both recording.
class OpenUrlTest : public testing::Test {
 protected:
  std::string Recorded() const { return launchers_.Recorded(); }

  // Declared first because members are initialised in order of declaration: the reference and both
  // launcher paths below are obtained from this object.
  RecordingLauncher launchers_;
  const std::string& dir_ = launchers_.dir();
  const std::string ok_launcher_ = launchers_.Write("ok", 0);
  const std::string failing_launcher_ = launchers_.Write("fails", 3);
};

// The address is the launcher's one argument, with nothing before it:
// Debian's xdg-open exits 1 on "--".
TEST_F(OpenUrlTest, AllowedUrlsReachTheLauncherAsItsOnlyArgument) {
  // The first address holds "$(id)" and "%20". Both must arrive unchanged, which they would not if
  // a shell expanded the text on the way.
  const char* kUrls[] = {"https://arinvesk.dev/a%20b?c=$(id)", "http://localhost:4000/",
                         "mailto:hello@arinvesk.dev", "tel:+15550100"};
  std::string expected;
  for (const char* url : kUrls) {
    Status status = OpenUrl(DefaultUrlScope(), ok_launcher_, OpenUrlRequest{.url = url});
    EXPECT_TRUE(status.ok()) << url << ": " << status.error().message;
    // The record grows by one line per call, in call order, so one comparison after the loop
    // covers all launches.
    expected += std::string(url) + "\n";
  }
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(OpenUrlTest, RefusedUrlsNeverReachTheLauncher) {
  // `refusal` is the complete message. A request that names a program has " with " and that name
  // added at the end.
  struct Case {
    OpenUrlRequest request;
    const char* refusal;
  };
  const Case kCases[] = {
      {{.url = "file:///etc/passwd"}, "Not allowed to open url file:///etc/passwd"},
      {{.url = "portfolio://x"}, "Not allowed to open url portfolio://x"},
      {{.url = "HTTPS://arinvesk.dev"}, "Not allowed to open url HTTPS://arinvesk.dev"},
      {{.url = "https://arinvesk.dev", .with = "firefox"},
       "Not allowed to open url https://arinvesk.dev with firefox"},
      // Address hygiene comes before the scope, which would admit these.
      {{.url = "https://arinvesk.dev/a b"}, "Not allowed to open url https://arinvesk.dev/a b"},
      {{.url = "https://arinvesk.dev/\n--x"}, "Not allowed to open url https://arinvesk.dev/\n--x"},
      {{.url = "mailto:a@b?attach=/home/u/.ssh/id_rsa"},
       "Not allowed to open url mailto:a@b?attach=/home/u/.ssh/id_rsa"},
      {{.url = "mailto:a@b?attach=x", .with = "mutt"},
       "Not allowed to open url mailto:a@b?attach=x with mutt"},
  };
  for (const Case& c : kCases) {
    // The launcher that succeeds is used on purpose: had an address got through, the status would
    // be ok and the record would not be empty.
    Status status = OpenUrl(DefaultUrlScope(), ok_launcher_, c.request);
    ASSERT_FALSE(status.ok()) << c.request.url;
    EXPECT_EQ(status.error().message, c.refusal);
  }
  EXPECT_EQ(Recorded(), "");
}

TEST_F(OpenUrlTest, AnOverlongAddressNeverReachesTheLauncher) {
  // The 21 characters in front of the filler put the address 21 bytes over kMaxAddressBytes, while
  // its scheme and host are ones that the first test sees allowed.
  std::string url = "https://arinvesk.dev/" + std::string(kMaxAddressBytes, 'a');
  Status status = OpenUrl(DefaultUrlScope(), ok_launcher_, {.url = url});
  ASSERT_FALSE(status.ok());
  // The refusal repeats the address in full, however long it is.
  EXPECT_EQ(status.error().message, "Not allowed to open url " + url);
  EXPECT_EQ(Recorded(), "");
}

TEST_F(OpenUrlTest, LauncherFailuresNameTheLauncherAndStatus) {
  Status exited = OpenUrl(DefaultUrlScope(), failing_launcher_, {.url = "https://a.b"});
  ASSERT_FALSE(exited.ok());
  EXPECT_EQ(exited.error().message, failing_launcher_ + " exited with status 3");

  // No file of this name is written, so starting the program fails, unlike the case above, where
  // it runs and exits with 3.
  std::string missing = dir_ + "/missing";
  Status not_started = OpenUrl(DefaultUrlScope(), missing, {.url = "https://a.b"});
  ASSERT_FALSE(not_started.ok());
  // Position 0 means the message begins with this text. The rest is the system's reason, which is
  // not compared.
  EXPECT_EQ(not_started.error().message.find(missing + " could not be started: "), 0u)
      << not_started.error().message;
}

TEST_F(OpenUrlTest, AnAddressThatReadsAsAnOptionNeverRuns) {
  // Even a scope that admitted anything may not pass an option to the launcher.
  const UrlScope kAnything{.allow = {"*"}, .deny = {}};
  // The list holds a lone "-" as well as short and long options, since the refusal looks only at
  // the first character.
  for (const char* url : {"-", "--help", "-afirefox", "--version"}) {
    Status status = OpenUrl(kAnything, ok_launcher_, {.url = url});
    ASSERT_FALSE(status.ok()) << url;
    EXPECT_EQ(
        status.error().message,
        ok_launcher_ + " was not started: the address begins with '-' and would read as an option");
  }
  EXPECT_EQ(Recorded(), "");
  // A '-' further in is no option. This also shows that the scope admits such text, so the
  // refusals above came from the launcher's own check.
  EXPECT_TRUE(OpenUrl(kAnything, ok_launcher_, {.url = "a-b"}).ok());
  EXPECT_EQ(Recorded(), "a-b\n");
}

TEST_F(OpenUrlTest, ANulByteNeverShortensTheCheckedUrl) {
  // The length is given because a constructor without it would stop at the NUL: 11 + 1 + 11 = 23
  // bytes.
  std::string url("https://a.b\0file:///etc", 23);
  Status status = OpenUrl(DefaultUrlScope(), ok_launcher_, {.url = url});
  EXPECT_FALSE(status.ok());
  // Had the address been cut at the NUL, its first part would have been launched and recorded.
  EXPECT_EQ(Recorded(), "");
}

TEST(OpenUrlArgsTest, DecodesUrlAndOptionalWith) {
  // In nlohmann/json a braced list of pairs that each begin with a string becomes an object, so
  // this is {"url": ..., "extra": 1}.
  Result<OpenUrlRequest> plain = ParseOpenUrlArgs({{"url", "https://a.b"}, {"extra", 1}});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value().url, "https://a.b");
  EXPECT_FALSE(plain.value().with.has_value());

  Result<OpenUrlRequest> with_null = ParseOpenUrlArgs({{"url", "https://a.b"}, {"with", nullptr}});
  ASSERT_TRUE(with_null.ok());
  EXPECT_FALSE(with_null.value().with.has_value());

  // "x" is no usable address, yet it decodes: the parser leaves that judgement to OpenUrl().
  Result<OpenUrlRequest> with = ParseOpenUrlArgs({{"url", "x"}, {"with", "firefox"}});
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(with.value().with, "firefox");

  Result<OpenUrlRequest> missing = ParseOpenUrlArgs(nlohmann::json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "command open_url missing required key url");

  // The inner {1, 2} does not consist of such pairs and so becomes an array, the type the message
  // has to name.
  Result<OpenUrlRequest> array_url = ParseOpenUrlArgs({{"url", {1, 2}}});
  ASSERT_FALSE(array_url.ok());
  EXPECT_EQ(array_url.error().message, "command open_url: url must be a string, not array");
}

}  // namespace
}  // namespace av
