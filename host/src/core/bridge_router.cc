/*
 * Decides what becomes of each text the page sends over the bridge: a Drop with a reason, a Reply
 * at once, or a Pending that answers later. Handle checks the form, the key and the origin in that
 * order, and a family command must also pass the grant before HandleFamilyCommand sees it. Opening
 * and revealing run off the main thread, while downloads go to the caller's Downloads. The
 * navigation methods at the end apply the opener's URL scope to links that do not arrive as bridge
 * messages.
 */
#include "core/bridge_router.h"

#include <optional>

#include "core/app_commands.h"
#include "core/bridge_contract.h"
#include "core/bridge_message.h"
#include "core/bridge_script.h"
#include "core/command_id.h"
#include "core/download_request.h"
#include "core/open_url.h"
#include "core/reveal_item.h"
#include "core/semver.h"
#include "core/serve.h"

namespace av {
namespace {

std::string Dump(const nlohmann::json& value) {
  // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Reply NotAllowed(std::string_view id) {
  return Reply::Failure("Command " + std::string(id) + " not allowed by ACL");
}

// The host streams nothing to the page, so every fetch names an unknown
// stream; the command exists so the page-side helper fails cleanly. Only a
// number or a short string is echoed: an id is never walked or copied whole.
Reply FetchStream(const nlohmann::json& args) {
  constexpr std::size_t kLongestShownId = 64;
  auto id = args.find("id");
  std::string shown = "(none)";
  if (id != args.end() &&
      (id->is_number() ||
       (id->is_string() && id->get_ref<const std::string&>().size() <= kLongestShownId))) {
    shown = Dump(*id);
  } else if (id != args.end()) {
    // An id of [1,2] is shown as "of type array", and a string of 65 bytes as "of type string".
    shown = std::string("of type ") + id->type_name();
  }
  return Reply::Failure("No streamed data with id " + shown);
}

// The work that opens `request` (scope check, then the launcher).
std::function<Reply()> OpenUrlWork(UrlScope scope, std::string launcher, OpenUrlRequest request) {
  // The work owns its scope, launcher and request, so it needs neither the router nor the message
  // when it runs later on another thread.
  return [scope = std::move(scope), launcher = std::move(launcher), request = std::move(request)] {
    Status opened = OpenUrl(scope, launcher, request);
    return opened.ok() ? Reply::Json("null") : Reply::Failure(opened.error().message);
  };
}

// Answers with `work`'s Reply, once `runner` has run it off the main thread.
Pending OffMainThread(OffMainThreadRunner& runner, std::function<Reply()> work) {
  // `runner` is held by reference and must outlive the Pending. `work` is moved out on the first
  // call, so a Pending can be started only once.
  return Pending{[&runner, work = std::move(work)](std::function<void(Reply)> answer) mutable {
    runner.RunOffMainThread(std::move(work), std::move(answer));
  }};
}

Reply JsonReply(const nlohmann::json& value) { return Reply::Json(Dump(value)); }

Reply SizeReply(PixelSize size) {
  // ordered_json keeps width ahead of height; plain json sorts members by name and would put
  // height first.
  return Reply::Json(Dump(nlohmann::ordered_json{{"width", size.width}, {"height", size.height}}));
}

// The window family's queries this host answers.
using WindowQuery = Reply (*)(const WindowQueries&);
// Keyed by the command without its family. The lambdas capture nothing, so they convert to plain
// function pointers and the table can be constexpr. A new query needs a row here, and the grant
// must allow it too, since that is checked before this table is searched.
constexpr std::pair<std::string_view, WindowQuery> kWindowQueries[] = {
    {"title", [](const WindowQueries& w) { return JsonReply(w.Title()); }},
    {"is_maximized", [](const WindowQueries& w) { return JsonReply(w.IsMaximized()); }},
    {"is_fullscreen", [](const WindowQueries& w) { return JsonReply(w.IsFullscreen()); }},
    {"is_focused", [](const WindowQueries& w) { return JsonReply(w.IsFocused()); }},
    {"is_visible", [](const WindowQueries& w) { return JsonReply(w.IsVisible()); }},
    {"is_resizable", [](const WindowQueries& w) { return JsonReply(w.IsResizable()); }},
    {"is_decorated", [](const WindowQueries& w) { return JsonReply(w.IsDecorated()); }},
    {"inner_size", [](const WindowQueries& w) { return SizeReply(w.InnerSize()); }},
    {"outer_size", [](const WindowQueries& w) { return SizeReply(w.OuterSize()); }},
    {"scale_factor", [](const WindowQueries& w) { return JsonReply(w.ScaleFactor()); }},
};

std::optional<Reply> AnswerWindowQuery(std::string_view command, const WindowQueries& window) {
  for (const auto& [name, query] : kWindowQueries) {
    if (name == command) {
      return query(window);
    }
  }
  return std::nullopt;
}

// download.start answers once the file is verified; download.cancel and
// download.list at once.
std::optional<BridgeOutcome> HandleDownloadCommand(std::string_view id, const nlohmann::json& args,
                                                   Downloads& downloads) {
  if (id == contract::kDownloadStartCommand) {
    Result<DownloadRequest> request = ParseDownloadStartArgs(args);
    if (!request.ok()) {
      return Reply::Failure(request.error().message);
    }
    // `downloads` is captured by reference and must still exist when the Pending is started. The
    // arguments are parsed beforehand, so a bad call fails at once and starts nothing.
    return Pending{[&downloads, request = std::move(request).value()](
                       std::function<void(Reply)> answer) mutable {
      downloads.Start(std::move(request), std::move(answer));
    }};
  }
  if (id == contract::kDownloadCancelCommand) {
    Result<std::string> url = ParseDownloadCancelArgs(args);
    if (!url.ok()) {
      return Reply::Failure(url.error().message);
    }
    downloads.Cancel(url.value());
    // Answers null without regard to what Cancel found, so the page does not learn here whether
    // the address was being downloaded.
    return Reply::Json("null");
  }
  if (id == contract::kDownloadListCommand) {
    return downloads.List();
  }
  return std::nullopt;
}

}  // namespace

// Compares bytes, so the origin in another letter case does not count. After the origin, a rest of
// "/x" passes and a rest of ":80" does not.
bool IsPageOriginUrl(std::string_view url) {
  if (!url.starts_with(kPageOrigin)) {
    return false;
  }
  std::string_view rest = url.substr(kPageOrigin.size());
  // Anything but the end, a path, a query or a fragment would make the host
  // part longer ("app://localhost.evil") or add a port or user info.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

BridgeOutcome BridgeRouter::Handle(std::string_view message_text,
                                   const BridgeCaller& caller) const {
  Result<BridgeMessage> parsed = ParseBridgeMessage(message_text);
  if (!parsed.ok()) {
    return Drop{"malformed message: " + parsed.error().message};
  }
  const BridgeMessage& message = parsed.value();
  // Until the key has matched, the outcome is a Drop and not a Reply, and its reason quotes
  // nothing from the message.
  if (!key_.Matches(message.key)) {
    return Drop{"bridge key did not match"};
  }
  const std::string& id = message.cmd;
  // Comes before any look at the command, so a caller from another origin gets the same refusal
  // for known and unknown names.
  if (!caller.origin_is_local) {
    return NotAllowed(id);
  }
  if (id == kStreamCommand) {
    return FetchStream(message.args);
  }

  std::optional<FamilyCommand> split = SplitCommandId(id);
  // An id that does not split is offered to the program's own commands, which, like the stream
  // command above, are not checked against the grant.
  if (!split) {
    std::optional<Reply> answer;
    // `respond` writes to a local variable, which works only because DispatchAppCommand answers
    // before it returns. A command that kept the responder for later would write to a variable
    // that is gone.
    AppCall call{.name = id,
                 .args = message.args,
                 .window_label = caller.window_label,
                 .respond = [&answer](Reply reply) { answer = std::move(reply); }};
    if (DispatchAppCommand(settings_.package, call) && answer) {
      return *std::move(answer);
    }
    return Reply::Failure("Command " + id + " not found");
  }
  CommandCaller who{.window_label = caller.window_label, .context = CallerContext::kLocal};
  if (!IsCommandAllowed(settings_.grant, split->family, split->command, who)) {
    return NotAllowed(id);
  }
  return HandleFamilyCommand(id, split->family, split->command, message.args, caller);
}

BridgeOutcome BridgeRouter::HandleFamilyCommand(std::string_view id, std::string_view family,
                                                std::string_view command,
                                                const nlohmann::json& args,
                                                const BridgeCaller& caller) const {
  if (id == contract::kOpenUrlCommand) {
    Result<OpenUrlRequest> request = ParseOpenUrlArgs(args);
    // Bad arguments are answered at once. An address outside the scope is refused later, by the
    // work itself, so that refusal arrives through the Pending.
    if (!request.ok()) {
      return Reply::Failure(request.error().message);
    }
    return OffMainThread(*runner_, OpenUrlWork(settings_.grant.opener_scope, settings_.url_launcher,
                                               std::move(request).value()));
  }
  if (id == contract::kRevealItemInDirCommand) {
    Result<std::string> path = ParseRevealArgs(args);
    if (!path.ok()) {
      return Reply::Failure(path.error().message);
    }
    // The work takes its own copies of the launcher and `file_manager` and calls get() only when
    // it runs, so it does not reach back into the router's settings.
    return OffMainThread(
        *runner_, [launcher = settings_.url_launcher, file_manager = settings_.file_manager,
                   path = std::move(path).value()] {
          Status shown = RevealItemInDir(path, launcher, file_manager.get());
          return shown.ok() ? Reply::Json("null") : Reply::Failure(shown.error().message);
        });
  }
  if (family == "download" && caller.downloads != nullptr) {
    if (std::optional<BridgeOutcome> outcome = HandleDownloadCommand(id, args, *caller.downloads)) {
      return *std::move(outcome);
    }
  }
  if (family == "app") {
    if (command == "name") {
      return JsonReply(settings_.product_name);
    }
    if (command == "version") {
      return JsonReply(FormatSemVer(settings_.package.version));
    }
    if (command == "identifier") {
      return JsonReply(settings_.identifier);
    }
  }
  if (family == "window" && caller.window) {
    if (std::optional<Reply> answer = AnswerWindowQuery(command, *caller.window)) {
      return *answer;
    }
  }
  // Reached when the grant allows a command that nothing above handles, or when the caller brings
  // no window or Downloads for it. The wording keeps this apart from a refusal by the grant.
  return Reply::Failure("Command " + std::string(id) + " is not available in this host");
}

// True means the work was handed to the runner, not that the address was opened; that result goes
// to `done`. On false, `done` is not called.
bool BridgeRouter::OpenRefusedNavigation(std::string_view url,
                                         std::function<void(Reply)> done) const {
  OpenUrlRequest request{.url = std::string(url)};
  if (!CheckUrlScope(settings_.grant.opener_scope, request.url, request.with).ok()) {
    return false;
  }
  runner_->RunOffMainThread(
      OpenUrlWork(settings_.grant.opener_scope, settings_.url_launcher, std::move(request)),
      std::move(done));
  return true;
}

bool BridgeRouter::MayOpenOutside(std::string_view url) const {
  // The origin test keeps the page's own addresses inside even if the opener's scope is wide
  // enough to admit them.
  return !IsPageOriginUrl(url) &&
         CheckUrlScope(settings_.grant.opener_scope, url, std::nullopt).ok();
}

bool BridgeRouter::OpenChosenLink(std::string_view url, std::function<void(Reply)> done) const {
  // Unlike OpenRefusedNavigation, this also turns down the page's own addresses, again without
  // calling `done`.
  if (!MayOpenOutside(url)) {
    return false;
  }
  runner_->RunOffMainThread(OpenUrlWork(settings_.grant.opener_scope, settings_.url_launcher,
                                        OpenUrlRequest{.url = std::string(url)}),
                            std::move(done));
  return true;
}

}  // namespace av
