#include "core/bridge_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge_script.h"
#include "core/semver.h"
#include "recording_launcher.h"
#include "same_thread_runner.h"

namespace av {
namespace {

// A window with fixed, distinguishable answers: the flags are not all equal and the inner and
// outer heights differ (1640 and 1700), so a command wired to the wrong getter is more likely to
// show up as a wrong reply text.
class FakeWindow : public WindowQueries {
 public:
  // Holds a multi-byte UTF-8 character and double quotes, so the expected window.title reply shows
  // that the quotes are escaped and the other bytes pass through unchanged. The space after \x94
  // also ends the hex escape, which would otherwise swallow any hex digits that followed.
  std::string Title() const override { return "Arin Vesk \xe2\x80\x94 \"Portfolio\""; }
  bool IsMaximized() const override { return true; }
  bool IsFullscreen() const override { return false; }
  bool IsFocused() const override { return true; }
  bool IsVisible() const override { return true; }
  bool IsResizable() const override { return false; }
  bool IsDecorated() const override { return true; }
  // The window.inner_size case expects exactly these numbers although ScaleFactor is 2, so the
  // router must pass sizes on without dividing by the scale.
  PixelSize InnerSize() const override { return {2560, 1640}; }
  PixelSize OuterSize() const override { return {2560, 1700}; }
  double ScaleFactor() const override { return 2; }
};

// Fills in both forms of the version: the text as given and the parsed value. The text is copied
// because the parameter is only a view.
PackageMetadata Package(std::string_view version) {
  PackageMetadata package;
  package.name = "Arin Vesk Portfolio";
  package.version_text = std::string(version);
  Result<SemVer> parsed = ParseSemVer(version);
  // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions returning
  // void. The test is marked failed but carries on, hence the second check before value() is read.
  EXPECT_TRUE(parsed.ok());
  if (parsed.ok()) {
    package.version = parsed.value();
  }
  return package;
}

// An absolute path where no program is expected, for tests that never launch anything and for the
// one that wants the launch to fail.
constexpr const char* kNoLauncher = "/nonexistent/launcher";

// A router over the main window's grant that hands its tasks to `runner`.
BridgeRouter MakeRouter(OffMainThreadRunner& runner, std::string launcher = kNoLauncher,
                        std::string_view version = "1.0.0") {
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
  EXPECT_TRUE(grant.ok());
  // A new key is generated for each router, so a message built for one router does not fit
  // another. The file manager is left at its null default.
  return BridgeRouter(BridgeKey::GenerateOrDie(),
                      BridgeSettings{.grant = grant.ok() ? grant.value() : ResolvedGrant{},
                                     .package = Package(version),
                                     .product_name = "Arin Vesk \xe2\x80\x94 Portfolio",
                                     .identifier = "dev.arinvesk.portfolio",
                                     .url_launcher = std::move(launcher)},
                      runner);
}

// Builds the message text the router expects, with the key read from the router that will handle
// it. Pass the same router here and to Handle, or the outcome is a Drop.
std::string Message(const BridgeRouter& router, std::string_view cmd,
                    const nlohmann::json& args = nlohmann::json::object()) {
  return nlohmann::json{{"key", router.key().text()}, {"cmd", cmd}, {"args", args}}.dump();
}

// Defined before kMain, which stores its address.
const FakeWindow kWindow;
// The local main window, which the granted commands need. Its downloads pointer stays null; tests
// that download copy this caller and set the pointer in the copy.
const BridgeCaller kMain{.origin_is_local = true, .window_label = "main", .window = &kWindow};

// The immediate reply of an outcome, or a failure naming what came instead.
Reply Immediate(const BridgeOutcome& outcome) {
  if (const Reply* reply = std::get_if<Reply>(&outcome)) {
    return *reply;
  }
  // The placeholder texts match no expected reply, so a Drop or a Pending where an immediate
  // answer was due fails the text comparison and shows which of them came.
  return Reply::Failure(std::holds_alternative<Drop>(outcome) ? "<dropped>" : "<pending>");
}

// Starts a Pending outcome; its answer, once given, lands in the returned slot.
std::shared_ptr<std::optional<Reply>> Start(BridgeOutcome& outcome) {
  // Shared between the caller and the answer function, because a held runner may answer long after
  // this function has returned.
  auto answer = std::make_shared<std::optional<Reply>>();
  const Pending* pending = std::get_if<Pending>(&outcome);
  EXPECT_NE(pending, nullptr) << "the outcome is not a Pending";
  // The check above does not stop the test, so a wrong outcome must not be dereferenced here. The
  // slot then stays empty, which the caller's own check reports.
  if (pending != nullptr) {
    pending->start([answer](Reply reply) {
      // Holds the router to one answer per message; a second one would otherwise silently
      // overwrite the first.
      EXPECT_FALSE(answer->has_value()) << "answered twice";
      *answer = std::move(reply);
    });
  }
  return answer;
}

// One command and its exact reply. On success the text is the JSON value as sent to the page, on
// failure it is the plain error message.
struct ReplyCase {
  const char* cmd;
  nlohmann::json args;
  bool ok;
  const char* text;
};

// Covers the commands answered without the runner, and the order of the checks. A bare unknown
// name is "not found", a dotted name outside the grant is "not allowed by ACL", and a granted one
// without an implementation, such as window.theme, is "not available".
TEST(BridgeRouterTest, ImmediateAnswersFromTheMainWindow) {
  // Compared as text, so member order and spacing count. The second case sends its own version,
  // "9.9.9", and must still get this reply: app_info takes nothing from its arguments.
  const char* kAppInfo = R"({"version":"1.0.0","os":"linux","arch":"x86_64"})";
  // Near misses of app_info pin exact, case-sensitive matching: "app_info " with its trailing
  // space is echoed as sent, giving two spaces before "not found". For open_url, an absent url is
  // "missing" while a null one is a type error. A stream id is echoed when it is a number or a
  // short string, but a 65-character string is reported only by its type.
  const ReplyCase kCases[] = {
      {"app_info", nlohmann::json::object(), true, kAppInfo},
      {"app_info", {{"verbose", true}, {"version", "9.9.9"}}, true, kAppInfo},
      {"app_inf", nlohmann::json::object(), false, "Command app_inf not found"},
      {"app_info2", nlohmann::json::object(), false, "Command app_info2 not found"},
      {"APP_INFO", nlohmann::json::object(), false, "Command APP_INFO not found"},
      {"app_info ", nlohmann::json::object(), false, "Command app_info  not found"},
      {"", nlohmann::json::object(), false, "Command  not found"},
      {"window.title", nlohmann::json::object(), true,
       "\"Arin Vesk \xe2\x80\x94 \\\"Portfolio\\\"\""},
      {"window.is_maximized", nlohmann::json::object(), true, "true"},
      {"window.is_resizable", nlohmann::json::object(), true, "false"},
      {"window.inner_size", nlohmann::json::object(), true, R"({"width":2560,"height":1640})"},
      {"window.scale_factor", nlohmann::json::object(), true, "2.0"},
      {"app.name", nlohmann::json::object(), true, "\"Arin Vesk \xe2\x80\x94 Portfolio\""},
      {"app.version", nlohmann::json::object(), true, "\"1.0.0\""},
      {"app.identifier", nlohmann::json::object(), true, "\"dev.arinvesk.portfolio\""},
      {"window.set_title", {{"title", "x"}}, false, "Command window.set_title not allowed by ACL"},
      {"window.close", nlohmann::json::object(), false, "Command window.close not allowed by ACL"},
      {"app.quit", nlohmann::json::object(), false, "Command app.quit not allowed by ACL"},
      {"opener.open_path",
       {{"path", "/tmp"}},
       false,
       "Command opener.open_path not allowed by ACL"},
      {"nosuch.thing", nlohmann::json::object(), false, "Command nosuch.thing not allowed by ACL"},
      {"window.theme", nlohmann::json::object(), false,
       "Command window.theme is not available in this host"},
      {"event.listen", nlohmann::json::object(), false,
       "Command event.listen is not available in this host"},
      {"opener.open_url", nlohmann::json::object(), false,
       "command open_url missing required key url"},
      {"opener.open_url",
       {{"url", 42}},
       false,
       "command open_url: url must be a string, not number"},
      {"opener.open_url",
       {{"url", nullptr}},
       false,
       "command open_url: url must be a string, not null"},
      {"opener.open_url",
       {{"url", "https://a.b"}, {"with", true}},
       false,
       "command open_url: with must be a string, not boolean"},
      {"opener.reveal_item_in_dir", nlohmann::json::object(), false,
       "command reveal_item_in_dir missing required key path"},
      {"opener.reveal_item_in_dir",
       {{"path", "relative/file"}},
       false,
       "command reveal_item_in_dir: path must be an absolute file path"},
      {"__stream_fetch", {{"id", 3}}, false, "No streamed data with id 3"},
      {"__stream_fetch", {{"id", "s1"}}, false, "No streamed data with id \"s1\""},
      {"__stream_fetch", nlohmann::json::object(), false, "No streamed data with id (none)"},
      // Anything else is named by its type, never echoed.
      {"__stream_fetch",
       {{"id", {{"a", {1, 2}}}}},
       false,
       "No streamed data with id of type object"},
      {"__stream_fetch", {{"id", {1, 2}}}, false, "No streamed data with id of type array"},
      {"__stream_fetch",
       {{"id", std::string(65, 'x')}},
       false,
       "No streamed data with id of type string"},
  };
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  for (const ReplyCase& c : kCases) {
    // Goes through Immediate, so an argument error that came back as a Pending would fail here:
    // bad arguments must be refused before the runner is involved.
    Reply reply = Immediate(router.Handle(Message(router, c.cmd, c.args), kMain));
    EXPECT_EQ(reply.ok, c.ok) << c.cmd << ": " << reply.text;
    EXPECT_EQ(reply.text, c.text) << c.cmd;
  }
}

// The pre-release part and the build part after "+" must both survive, so the reply cannot be put
// together from the three version numbers alone.
TEST(BridgeRouterTest, AppInfoReportsTheWholeVersion) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner, kNoLauncher, "1.2.0-beta.1+7");
  Reply reply = Immediate(router.Handle(Message(router, "app_info"), kMain));
  EXPECT_EQ(reply.text, R"({"version":"1.2.0-beta.1+7","os":"linux","arch":"x86_64"})");
}

// The origin check comes before any lookup of the command. "no_such" therefore gets the same
// refusal as app_info, not "not found", and a remote page cannot learn which commands exist.
TEST(BridgeRouterTest, RemoteCallersAreRefusedEveryCommand) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  BridgeCaller remote = kMain;
  remote.origin_is_local = false;
  for (const char* cmd : {"app_info", "opener.open_url", "window.title", "__stream_fetch",
                          "no_such", "window.set_title"}) {
    // The message carries the right key and a usable url, which leaves the caller's origin as the
    // reason for the refusal.
    Reply reply = Immediate(router.Handle(Message(router, cmd, {{"url", "https://a.b"}}), remote));
    EXPECT_FALSE(reply.ok) << cmd;
    EXPECT_EQ(reply.text, "Command " + std::string(cmd) + " not allowed by ACL");
  }
}

// Records what the router asks of the window's downloads.
class FakeDownloads : public Downloads {
 public:
  // Answers before returning, so a test can read the answer as soon as it has started the Pending.
  void Start(DownloadRequest request, std::function<void(Reply)> done) override {
    started.push_back(std::move(request));
    done(Reply::Json("\"started\""));
  }
  void Cancel(const std::string& url) override { cancelled.push_back(url); }
  Reply List() override { return Reply::Json("[\"listed\"]"); }

  std::vector<DownloadRequest> started;
  std::vector<std::string> cancelled;
};

// Follows a download from message to answer, then checks that cancel and list reply at once
// instead of through a Pending.
TEST(BridgeRouterTest, DownloadStartRunsThroughTheWindowsDownloads) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  FakeDownloads downloads;
  BridgeCaller main = kMain;
  main.downloads = &downloads;
  // Upper case on purpose: the request recorded below must hold 64 lower-case 'f' characters, so
  // the router normalises the digest before handing it on.
  const std::string digest(64, 'F');
  BridgeOutcome outcome = router.Handle(
      Message(router, "download.start",
              {{"url", "http://localhost:4000/files/a.zip"}, {"sha256", digest}, {"size", 10}}),
      main);
  // Fatal, because std::get below would throw on any other outcome.
  ASSERT_TRUE(std::holds_alternative<Pending>(outcome));
  EXPECT_TRUE(downloads.started.empty());  // nothing runs before the shell starts it
  std::optional<Reply> answer;
  std::get<Pending>(outcome).start([&answer](Reply reply) { answer = std::move(reply); });
  ASSERT_EQ(downloads.started.size(), 1u);
  EXPECT_EQ(downloads.started[0].url, "http://localhost:4000/files/a.zip");
  EXPECT_EQ(downloads.started[0].sha256, std::string(64, 'f'));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "\"started\"");

  // Cancel has no result of its own to report, so its success is the JSON text null.
  Reply cancelled = Immediate(
      router.Handle(Message(router, "download.cancel", {{"url", "https://x.dev/y"}}), main));
  EXPECT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.text, "null");
  EXPECT_EQ(downloads.cancelled, std::vector<std::string>{"https://x.dev/y"});

  Reply listed =
      Immediate(router.Handle(Message(router, "download.list", nlohmann::json::object()), main));
  EXPECT_TRUE(listed.ok);
  EXPECT_EQ(listed.text, "[\"listed\"]");
}

// Refusals must come back as immediate replies. If the router returned a Pending instead,
// Immediate would yield "<pending>" and the text check would fail.
TEST(BridgeRouterTest, DownloadRefusalsComeBeforeAnyDownloadStarts) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  FakeDownloads downloads;
  BridgeCaller main = kMain;
  main.downloads = &downloads;
  // Well formed, so the cases that use it can only be refused for their address.
  const std::string digest(64, 'a');
  const ReplyCase kCases[] = {
      {"download.start",
       {{"url", "file:///etc/passwd"}, {"sha256", digest}},
       false,
       "Not allowed to download file:///etc/passwd"},
      {"download.start",
       {{"url", "ftp://arinvesk.dev/a.zip"}, {"sha256", digest}},
       false,
       "Not allowed to download ftp://arinvesk.dev/a.zip"},
      {"download.start",
       {{"url", "http://example.org/a.zip"}, {"sha256", digest}},
       false,
       "Not allowed to download http://example.org/a.zip"},
      {"download.start",
       {{"url", "https://arinvesk.dev/a.zip"}, {"sha256", "abc"}},
       false,
       "invalid SHA-256 digest"},
      {"download.cancel", {{"url", 3}}, false, "command download.cancel: url must be a string"},
      {"download.pause",
       {{"url", "https://a.dev/"}},
       false,
       "Command download.pause not allowed by ACL"},
  };
  for (const ReplyCase& c : kCases) {
    Reply reply = Immediate(router.Handle(Message(router, c.cmd, c.args), main));
    EXPECT_EQ(reply.ok, c.ok) << c.cmd;
    EXPECT_EQ(reply.text, c.text) << c.cmd << " " << c.args.dump();
  }
  BridgeCaller remote = main;
  remote.origin_is_local = false;
  // The address and digest would pass, and the window has downloads, so only the remote origin can
  // cause this refusal.
  EXPECT_EQ(
      Immediate(router.Handle(Message(router, "download.start",
                                      {{"url", "https://arinvesk.dev/a.zip"}, {"sha256", digest}}),
                              remote))
          .text,
      "Command download.start not allowed by ACL");
  // Checked after all the cases above, so one request slipping through in any of them is caught
  // here.
  EXPECT_TRUE(downloads.started.empty());
  EXPECT_TRUE(downloads.cancelled.empty());
  // A window without downloads (none in this host) says so.
  EXPECT_EQ(
      Immediate(router.Handle(Message(router, "download.cancel", {{"url", "x"}}), kMain)).text,
      "Command download.cancel is not available in this host");
}

// The grant is tied to the window's label. Bare names such as app_info are dispatched without
// consulting it, so a local window called "settings" still gets an answer to them.
TEST(BridgeRouterTest, OtherWindowsAreRefusedFamilyCommandsButNotAppInfo) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  BridgeCaller other = kMain;
  other.window_label = "settings";
  EXPECT_EQ(Immediate(router.Handle(Message(router, "window.title"), other)).text,
            "Command window.title not allowed by ACL");
  EXPECT_TRUE(Immediate(router.Handle(Message(router, "app_info"), other)).ok);
}

// A dropped message gets no reply, so its reason is the only trace it leaves. That reason must fit
// on one line and must contain neither the real key nor the one that was sent.
TEST(BridgeRouterTest, ForgedKeysAndMalformedMessagesAreDroppedWithoutTheKey) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  const std::string forged = "0123456789abcdefghij";
  // Besides wrong keys, these cover a message that is not an object, one with no args and one with
  // null args. The last two carry the right key and are still dropped: absent arguments are not
  // taken to mean an empty object.
  const std::string kMessages[] = {
      nlohmann::json{{"key", forged}, {"cmd", "app_info"}, {"args", nlohmann::json::object()}}
          .dump(),
      nlohmann::json{{"key", router.key().text() + " "}, {"cmd", "app_info"}, {"args", {}}}.dump(),
      "[]",
      R"({"key":")" + router.key().text() + R"(","cmd":"app_info"})",
      R"({"key":")" + router.key().text() + R"(","cmd":"app_info","args":null})",
  };
  for (const std::string& text : kMessages) {
    BridgeOutcome outcome = router.Handle(text, kMain);
    const Drop* drop = std::get_if<Drop>(&outcome);
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(drop, nullptr) << text;
    EXPECT_EQ(drop->reason.find(router.key().text()), std::string::npos);
    EXPECT_EQ(drop->reason.find(forged), std::string::npos);
    EXPECT_EQ(drop->reason.find('\n'), std::string::npos);
  }
  // The loop only checks what a reason must not contain; this pins the exact wording for a wrong
  // key.
  BridgeOutcome forged_outcome = router.Handle(kMessages[0], kMain);
  EXPECT_EQ(std::get<Drop>(forged_outcome).reason, "bridge key did not match");
}

// Commands that may block are the runner's: the router starts nothing itself,
// and the caller's answer is the one the runner gives back when it is done.
TEST(BridgeRouterTest, OpenerCommandsAskTheRunnerAndAnswerWhenItIsDone) {
  RecordingLauncher launchers;
  const std::string launcher = launchers.Write("xdg-open");
  // Held mode keeps the tasks until RunHeld, which lets the test look at the state between asking
  // for work and doing it.
  SameThreadRunner runner(SameThreadRunner::Mode::kHeld);
  BridgeRouter router = MakeRouter(runner, launcher);

  // A null "with" counts as not given, unlike the boolean in the table of immediate answers, which
  // is a type error.
  BridgeOutcome allowed = router.Handle(
      Message(router, "opener.open_url", {{"url", "https://arinvesk.dev"}, {"with", nullptr}}),
      kMain);
  // An address outside the scope still comes back as a Pending, and its refusal arrives only once
  // the held work has run. A missing or mistyped url, by contrast, is answered at once.
  BridgeOutcome refused =
      router.Handle(Message(router, "opener.open_url", {{"url", "file:///etc/passwd"}}), kMain);
  BridgeOutcome revealed = router.Handle(
      Message(router, "opener.reveal_item_in_dir", {{"path", "/nonexistent/dir/file"}}), kMain);
  EXPECT_EQ(runner.asked(), 0u);  // nothing is asked for before the outcome starts

  auto allowed_answer = Start(allowed);
  auto refused_answer = Start(refused);
  auto revealed_answer = Start(revealed);
  // All three have asked the runner, yet none has an answer: starting an outcome must not do the
  // work on the calling thread.
  EXPECT_EQ(runner.asked(), 3u);
  EXPECT_FALSE(*allowed_answer);
  EXPECT_FALSE(*refused_answer);
  EXPECT_FALSE(*revealed_answer);
  EXPECT_EQ(launchers.Recorded(), "");  // the launcher runs only in the runner's task

  EXPECT_EQ(runner.RunHeld(), 3u);
  ASSERT_TRUE(*allowed_answer);
  EXPECT_TRUE((*allowed_answer)->ok) << (*allowed_answer)->text;
  EXPECT_EQ((*allowed_answer)->text, "null");
  // Read after all three tasks have run. The single line shows that neither the refused address
  // nor the missing path reached the launcher.
  EXPECT_EQ(launchers.Recorded(), "https://arinvesk.dev\n");
  ASSERT_TRUE(*refused_answer);
  EXPECT_EQ((*refused_answer)->text, "Not allowed to open url file:///etc/passwd");
  ASSERT_TRUE(*revealed_answer);
  EXPECT_FALSE((*revealed_answer)->ok);
  EXPECT_EQ((*revealed_answer)->text,
            "Failed to reveal /nonexistent/dir/file: no such file or folder");
}

// A launcher that does not start must give the page a failed reply, not leave its call pending.
TEST(BridgeRouterTest, OpenUrlFailsWithTheLauncherThatCannotStart) {
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner);
  BridgeOutcome allowed =
      router.Handle(Message(router, "opener.open_url", {{"url", "https://arinvesk.dev"}}), kMain);
  // The default runner does its task during the call, so the answer is already there when Start
  // returns.
  auto answer = Start(allowed);
  ASSERT_TRUE(*answer);
  EXPECT_FALSE((*answer)->ok);
  // Position 0 means the message begins with this text; what follows it is left open.
  EXPECT_EQ((*answer)->text.find("/nonexistent/launcher could not be started"), 0u)
      << (*answer)->text;
}

// A runner that cannot take more work answers for it; the caller hears that
// answer, and the work never runs.
TEST(BridgeRouterTest, ABusyRunnersRefusalReachesTheCaller) {
  RecordingLauncher launchers;
  SameThreadRunner runner(SameThreadRunner::Mode::kBusy);
  BridgeRouter router = MakeRouter(runner, launchers.Write("xdg-open"));
  const std::string busy(kBusyText);

  for (const char* cmd : {"opener.open_url", "opener.reveal_item_in_dir"}) {
    // One set of arguments serves both commands: open_url reads url, reveal_item_in_dir reads
    // path, and the key a command does not use does no harm.
    BridgeOutcome outcome = router.Handle(
        Message(router, cmd, {{"url", "https://arinvesk.dev"}, {"path", "/tmp"}}), kMain);
    auto answer = Start(outcome);
    ASSERT_TRUE(*answer) << cmd;
    EXPECT_FALSE((*answer)->ok) << cmd;
    EXPECT_EQ((*answer)->text, busy) << cmd;
  }
  std::vector<Reply> handed_off;
  auto record = [&handed_off](Reply reply) { handed_off.push_back(std::move(reply)); };
  // True means the runner was asked, not that the browser opened: here it is returned although the
  // work is turned away, and the failure arrives through the callback.
  EXPECT_TRUE(router.OpenChosenLink("https://arinvesk.dev/", record));
  EXPECT_TRUE(router.OpenRefusedNavigation("https://arinvesk.dev/", record));
  ASSERT_EQ(handed_off.size(), 2u);
  for (const Reply& reply : handed_off) {
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, busy);
  }
  // Two commands and two direct openings make four requests; the ones turned away count too.
  EXPECT_EQ(runner.asked(), 4u);
  EXPECT_EQ(launchers.Recorded(), "");
}

// What should happen to one address on each of the two routes to the browser. The columns agree in
// every row, but they are kept apart because different methods answer them.
struct OutsideCase {
  const char* url;
  bool offered;         // as a link to open (MayOpenOutside, OpenChosenLink)
  bool refused_opened;  // when a navigation to it is refused
};

// Only outside addresses the opener's URL scope admits reach the browser; any
// other starts nothing and is never answered.
TEST(BridgeRouterTest, OnlyOutsideAddressesInScopeAreOpenedInTheBrowser) {
  RecordingLauncher launchers;
  SameThreadRunner runner;
  BridgeRouter router = MakeRouter(runner, launchers.Write("xdg-open"));
  const OutsideCase kCases[] = {
      {"https://arinvesk.dev/", true, true},
      {"http://localhost:4000/x", true, true},
      {"mailto:hello@arinvesk.dev", true, true},
      {"tel:+15550100", true, true},
      {"app://localhost/index.html#/projects", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"ftp://arinvesk.dev/", false, false},
      {"", false, false},
  };
  using Opener = bool (BridgeRouter::*)(std::string_view, std::function<void(Reply)>) const;
  // The launcher log expected at the end, built in the order of the calls. Four admitted
  // addresses, each opened by both methods, give eight lines.
  std::string opened;
  for (const OutsideCase& c : kCases) {
    EXPECT_EQ(router.MayOpenOutside(c.url), c.offered) << c.url;
    const std::pair<Opener, bool> kOpeners[] = {
        {&BridgeRouter::OpenChosenLink, c.offered},
        {&BridgeRouter::OpenRefusedNavigation, c.refused_opened}};
    // Calls both methods through member pointers, so they face the same checks on return value,
    // request count and callback.
    for (const auto& [open, opens] : kOpeners) {
      std::optional<Reply> answer;
      // The runner is shared by all cases and its count keeps growing, so only the difference
      // across this one call is compared.
      const std::size_t asked = runner.asked();
      EXPECT_EQ((router.*open)(c.url, [&answer](Reply reply) { answer = std::move(reply); }), opens)
          << c.url;
      EXPECT_EQ(runner.asked(), asked + (opens ? 1 : 0)) << c.url;
      EXPECT_EQ(answer.has_value(), opens) << c.url;
      if (opens) {
        // Either way the address goes through the launcher like any open_url.
        EXPECT_TRUE(answer->ok) << c.url << ": " << answer->text;
        opened += std::string(c.url) + "\n";
      }
    }
  }
  // The whole log must match, so a launch for a rejected address, a missing one or a changed order
  // fails here.
  EXPECT_EQ(launchers.Recorded(), opened);
}

struct OriginCase {
  const char* url;
  bool local;
};

// Pins the test that decides whether a page counts as local, and with it whether its commands are
// considered at all.
TEST(BridgeRouterTest, OnlyThePageOriginIsLocal) {
  const OriginCase kCases[] = {
      {"app://localhost", true},
      {"app://localhost/", true},
      {"app://localhost/index.html#/projects?slug=x", true},
      {"app://localhost?x", true},
      {"app://localhost.evil.example/", false},
      {"app://localhost:8080/", false},
      {"app://localhost@evil.example/", false},
      {"app://evil.example/", false},
      {"APP://localhost/", false},
      {"https://localhost/", false},
      {"http://localhost:4000/", false},
      {"about:blank", false},
      {"", false},
      {"app://", false},
  };
  for (const OriginCase& c : kCases) {
    EXPECT_EQ(IsPageOriginUrl(c.url), c.local) << c.url;
  }
}

}  // namespace
}  // namespace av
