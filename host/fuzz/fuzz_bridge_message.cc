// A raw bridge message through parsing, the key check and dispatch, as the
// page's own origin with a window. "%KEY%" in the input stands for the
// router's key, so that inputs get past the key check. Outcomes that answer
// later are started, but their work (the URL opener's launcher, the file
// manager) is never run: the runner refuses it as a full queue would.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/bridge_router.h"
#include "core/command_grant.h"
#include "core/permission_catalogue.h"
#include "core/semver.h"

namespace {

class FixedWindow : public av::WindowQueries {
 public:
  std::string Title() const override { return "Portfolio"; }
  bool IsMaximized() const override { return false; }
  bool IsFullscreen() const override { return false; }
  bool IsFocused() const override { return true; }
  bool IsVisible() const override { return true; }
  bool IsResizable() const override { return true; }
  bool IsDecorated() const override { return true; }
  av::PixelSize InnerSize() const override { return {1280, 820}; }
  av::PixelSize OuterSize() const override { return {1280, 860}; }
  double ScaleFactor() const override { return 1; }
};

class RefusingRunner : public av::OffMainThreadRunner {
 public:
  void RunOffMainThread(std::function<av::Reply()> /*work*/,
                        std::function<void(av::Reply)> done) override {
    done(av::Reply::Failure(std::string(av::kBusyText)));
  }
};

const av::BridgeRouter& Router() {
  static RefusingRunner runner;
  static const av::BridgeRouter router = [] {
    av::PackageMetadata package;
    package.name = "Portfolio";
    package.version_text = "1.0.0";
    package.version = av::ParseSemVer("1.0.0").value();
    av::Result<av::ResolvedGrant> grant =
        av::ResolveGrant(av::BuiltInCatalogue(), av::MainWindowCapability());
    return av::BridgeRouter(av::BridgeKey::GenerateOrDie(),
                            av::BridgeSettings{.grant = grant.value(),
                                               .package = package,
                                               .product_name = "Portfolio",
                                               .identifier = "dev.arinvesk.portfolio",
                                               .url_launcher = "/nonexistent/launcher"},
                            runner);
  }();
  return router;
}

std::string WithKey(std::string_view input, const std::string& key) {
  constexpr std::string_view kSlot = "%KEY%";
  std::string text;
  std::size_t start = 0;
  for (std::size_t at = input.find(kSlot); at != std::string_view::npos;
       at = input.find(kSlot, start)) {
    text.append(input.substr(start, at - start)).append(key);
    start = at + kSlot.size();
  }
  text.append(input.substr(start));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FixedWindow window;
  const av::BridgeRouter& router = Router();
  std::string text =
      WithKey(std::string_view(reinterpret_cast<const char*>(data), size), router.key().text());
  for (bool local : {true, false}) {
    av::BridgeCaller caller{.origin_is_local = local, .window_label = "main", .window = &window};
    av::BridgeOutcome outcome = router.Handle(text, caller);
    if (const av::Drop* drop = std::get_if<av::Drop>(&outcome)) {
      // A dropped message's reason, which the log shows, never holds the key.
      if (drop->reason.find(router.key().text()) != std::string::npos) {
        __builtin_trap();
      }
    } else if (const av::Pending* pending = std::get_if<av::Pending>(&outcome)) {
      // Started once, a Pending answers exactly once.
      int answers = 0;
      pending->start([&answers](const av::Reply&) { ++answers; });
      if (answers != 1) {
        __builtin_trap();
      }
    }
  }
  (void)av::IsPageOriginUrl(text);
  return 0;
}
