/*
 * Drives RunHost with a shell that opens no window: it logs each set-up call, keeps the handler
 * and router it is given, and returns a preset result from Run(). The tests then check the order
 * of events and use the kept handler and router after RunHost has returned. Fatal paths run as
 * death tests, which match the diagnostic printed by a child process. RunOnThread is also tested
 * directly with a stack that cannot be had.
 */
#include "core/startup.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/permission_catalogue.h"
#include "same_thread_runner.h"

namespace av {
namespace {

// A file manager that takes every request and records its path.
class RecordingFileManager : public FileManager {
 public:
  bool ShowItemSelected(const std::string& path) const override {
    shown.push_back(path);
    return true;
  }
  // Mutable because ShowItemSelected() is const, as the interface requires, yet has to record the
  // path.
  mutable std::vector<std::string> shown;
};

// Records what the start-up sequence asks of the shell, in order.
class RecordingShell : public Shell {
 public:
  // `events` is borrowed and must outlive the shell. It belongs to the test so that the context
  // builder can log into the same list, which puts both in one order.
  explicit RecordingShell(std::vector<std::string>* events, Result<int> run_result = 0)
      : events_(events), run_result_(std::move(run_result)) {}

  void RouteScheme(std::string_view scheme, SchemeHandler handler) override {
    events_->push_back("route " + std::string(scheme));
    handlers.push_back(std::move(handler));
  }
  void AddDocumentStartScript(std::string) override { events_->push_back("script"); }
  void ServeBridge(std::shared_ptr<const BridgeRouter> router) override {
    events_->push_back("bridge");
    bridge = std::move(router);
  }
  // Delegated to the runner, whose asked() count lets a test see when work was handed over.
  void RunOffMainThread(std::function<Reply()> work, std::function<void(Reply)> done) override {
    runner.RunOffMainThread(std::move(work), std::move(done));
  }
  std::shared_ptr<const FileManager> DesktopFileManager() const override { return file_manager; }
  // Returns at once, with no loop. The window title in the event shows that the context passed in
  // is the one the builder made; at(0) throws if it has no window.
  Result<int> Run(const AppContext& context) override {
    events_->push_back("run " + context.config.windows.at(0).title);
    return run_result_;
  }

  std::vector<SchemeHandler> handlers;
  std::shared_ptr<const BridgeRouter> bridge;
  SameThreadRunner runner;
  // Shared with the router by way of DesktopFileManager(), so a test can read from here what the
  // router asked to show.
  std::shared_ptr<RecordingFileManager> file_manager = std::make_shared<RecordingFileManager>();

 private:
  std::vector<std::string>* events_;
  Result<int> run_result_;
};

constexpr const char* kLauncher = "/nonexistent/launcher";

// The bundle takes Brotli-compressed files, so the fixture compresses its texts at run time. The
// buffer starts at the worst-case size, and the encoder writes the real length into `size`, to
// which the vector is then cut.
std::vector<std::uint8_t> Compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, text.size(),
      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// A two-file bundle and a configuration with one window.
class StartupTest : public testing::Test {
 public:
  StartupTest()
      : index_(Compress("<!doctype html><title>t</title>")),
        script_(Compress("console.log(1)")),
        files_{BundleFile{"/index.html", index_}, BundleFile{"/assets/app.js", script_}} {}

  // Builds a new context at each call from the same fixture data. The grant is empty, so a test
  // that wants commands allowed has to set one on the result.
  AppContext Context() const {
    HostConfig config;
    config.content_security_policy = "default-src 'self'; script-src 'self'";
    WindowConfig window;
    window.title = "Test window";
    config.windows.push_back(window);
    return AppContext{config, PackageMetadata{}, PageBundle(files_, {}, {}),
                      WindowIcon{1, 1, icon_}, ResolvedGrant{}};
  }

  // Declared before files_, whose entries are initialised from these two; members are initialised
  // in order of declaration, so swapping them would read vectors not yet constructed.
  std::vector<std::uint8_t> index_, script_;
  std::vector<BundleFile> files_;
  std::uint8_t icon_[4] = {0, 0, 0, 255};
};

TEST_F(StartupTest, BuildsTheContextOnAnEightMebibyteThreadBeforeRunningTheShell) {
  std::vector<std::string> events;
  RecordingShell shell(&events, 5);
  std::string builder_thread;
  size_t builder_stack = 0;
  // Starts as true so that the check below fails if the builder never runs or runs on the calling
  // thread.
  bool on_main_thread = true;
  const pthread_t main_thread = pthread_self();

  const int status = RunHost(
      shell,
      [&] {
        events.push_back("build");
        // Linux thread names hold at most 15 bytes and a terminator, hence 16.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        builder_thread = name;
        on_main_thread = pthread_equal(pthread_self(), main_thread);
        pthread_attr_t attributes;
        // Asks about the running thread, so the size read is that of the stack it really has and
        // not only the one requested.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &builder_stack);
        pthread_attr_destroy(&attributes);
        return Context();
      },
      kLauncher);

  EXPECT_EQ(status, 5);  // the loop's status, whatever it is, is the process's
  // RunHost adds no script itself: "script" comes from InstallHostBridge, which does so before it
  // serves the bridge. "build" comes first because RunHost waits for the startup thread before it
  // touches the shell.
  EXPECT_EQ(events, (std::vector<std::string>{"build", "route app", "script", "bridge",
                                              "run Test window"}));
  EXPECT_EQ(shell.runner.asked(), 0u);  // starting runs no work off the main thread
  EXPECT_FALSE(on_main_thread);
  EXPECT_EQ(builder_thread, "startup");
  // At least, not exactly: the system may give a thread more stack than was asked for.
  EXPECT_GE(builder_stack, kStartupStackBytes);
}

TEST_F(StartupTest, PageOriginServesTheContextsBundleUnderItsPolicyEvenAfterRun) {
  std::vector<std::string> events;
  RecordingShell shell(&events);
  ASSERT_EQ(RunHost(
                shell, [&] { return Context(); }, kLauncher),
            0);
  // Exactly one scheme is routed, which also makes handlers[0] valid below.
  ASSERT_EQ(shell.handlers.size(), 1u);

  // The handler outlives RunHost's frame: the shell may hold it until exit.
  const ServeResponse index = shell.handlers[0]("app://localhost/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.media_type, "text/html");
  EXPECT_EQ(index.body, "<!doctype html><title>t</title>");
  bool has_policy = false;
  for (const auto& [name, value] : index.headers) {
    if (name == "Content-Security-Policy") {
      // Only the start of the policy is compared, so the rest of the header's value is left open.
      has_policy = value.starts_with("default-src 'self'");
    }
  }
  EXPECT_TRUE(has_policy);

  // The query is not part of the bundle path: "/assets/app.js?v=2" finds "/assets/app.js", just as
  // "/" found "/index.html" above.
  const ServeResponse script = shell.handlers[0]("app://localhost/assets/app.js?v=2");
  EXPECT_EQ(script.media_type, "text/javascript");
  EXPECT_EQ(script.body, "console.log(1)");
}

TEST_F(StartupTest, AShellThatCannotBuildTheApplicationIsFatal) {
  std::vector<std::string> events;
  RecordingShell shell(&events, Error{"no display could be opened"});
  // The pattern leaves the thread name open, as it depends on how the test program runs, and the
  // line number, so that edits to startup.cc do not break the test.
  EXPECT_DEATH(RunHost(
                   shell, [&] { return Context(); }, kLauncher),
               "fatal: thread '[^']*' at host/src/core/startup.cc:[0-9]+: error while running "
               "the application: no display could be opened\n");
}

TEST_F(StartupTest, AFailingContextStepIsFatalOnTheStartupThreadAndNothingRuns) {
  std::vector<std::string> events;
  RecordingShell shell(&events);
  // Here the thread name is fixed: "startup" proves that the builder's failure is reported from
  // the thread RunHost started, with the place of the failing step instead of a place in
  // startup.cc.
  EXPECT_DEATH(RunHost(
                   shell,
                   [&]() -> AppContext {
                     Fatal("version \"x\" is not a semantic version");
                     return Context();
                   },
                   kLauncher),
               "fatal: thread 'startup' at host/src/core/startup_test.cc:[0-9]+: version \"x\" "
               "is not a semantic version\n");
}

// Runs the start-up sequence on `shell` with Context(), granted the main
// window's commands when `granted`, and returns what the bridge router
// makes of `cmd` with `args` from the main window.
BridgeOutcome CallThroughHost(RecordingShell& shell, const StartupTest& test, bool granted,
                              std::string_view cmd, const nlohmann::json& args) {
  // The builder runs on the startup thread but may use `test` and `granted` by reference, because
  // RunHost waits for it.
  const int status = RunHost(
      shell,
      [&] {
        AppContext context = test.Context();
        context.package.name = "Test product";
        if (granted) {
          Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
          EXPECT_TRUE(grant.ok());
          context.grant = grant.value();
        }
        return context;
      },
      kLauncher);
  EXPECT_EQ(status, 0);
  if (shell.bridge == nullptr) {
    return Reply::Failure("<no bridge>");
  }
  // The message carries the key of the very router that will handle it, so the outcome turns on
  // the grant and the command and not on a wrong key.
  const std::string message =
      nlohmann::json{{"key", shell.bridge->key().text()}, {"cmd", cmd}, {"args", args}}.dump();
  // The router is called after RunHost has returned. It refers to the shell for off-thread work,
  // so callers must keep `shell` alive while they use the outcome.
  return shell.bridge->Handle(message, {.origin_is_local = true, .window_label = "main"});
}

// The router answers from the context's plain values: its grant decides, its
// package names the product. Nothing is resolved later.
TEST_F(StartupTest, TheBridgeRouterIsBuiltFromTheContextsGrantAndConfiguration) {
  struct Case {
    const char* what;
    bool granted;
    bool ok;
    const char* text;
  };
  // A success is JSON text, so the product name keeps its quotes; a failure is the bare message.
  // The two rows differ only in the grant, which shows that it alone decides.
  const Case cases[] = {
      {"resolved grant", true, true, "\"Test product\""},
      {"empty grant", false, false, "Command app.name not allowed by ACL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> events;
    RecordingShell shell(&events);
    const BridgeOutcome outcome =
        CallThroughHost(shell, *this, c.granted, "app.name", nlohmann::json::object());
    ASSERT_TRUE(std::holds_alternative<Reply>(outcome));
    EXPECT_EQ(std::get<Reply>(outcome).ok, c.ok);
    EXPECT_EQ(std::get<Reply>(outcome).text, c.text);
  }
}

// reveal_item_in_dir reaches the file manager the shell provides, in work the
// router hands to the shell to run off the main thread.
TEST_F(StartupTest, TheBridgeRevealsItemsThroughTheShellsFileManager) {
  std::vector<std::string> events;
  RecordingShell shell(&events);
  BridgeOutcome outcome =
      CallThroughHost(shell, *this, true, "opener.reveal_item_in_dir", {{"path", "/tmp"}});
  ASSERT_TRUE(std::holds_alternative<Pending>(outcome));
  // Handling the message only prepares the work; nothing reaches the runner until start() is
  // called.
  EXPECT_EQ(shell.runner.asked(), 0u);
  std::optional<Reply> answer;
  // `answer` is captured by reference and checked right after, which works because the runner
  // calls back before start() returns.
  std::get<Pending>(outcome).start([&answer](Reply reply) { answer = std::move(reply); });
  EXPECT_EQ(shell.runner.asked(), 1u);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok) << answer->text;
  EXPECT_EQ(shell.file_manager->shown, std::vector<std::string>{"/tmp"});
}

TEST(RunOnThreadTest, ReportsAThreadThatCannotStartWithTheOsError) {
  bool ran = false;
  // Far beyond any address space: the stack cannot be mapped.
  const size_t stack = size_t{1} << 50;
  // Shifting 2^50 bytes right by 20 gives 2^30, the 1073741824 MiB expected in the message.
  const Status status = RunOnThread("huge", stack, [&] { ran = true; });
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(
      status.error().message.starts_with("unable to create thread with 1073741824MiB stack: "))
      << status.error().message;
  // The OS error's wording varies, so the test asks only that some text follows the prefix.
  EXPECT_GT(status.error().message.size(),
            std::string("unable to create thread with 1073741824MiB stack: ").size());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace av
