// The core of the host bridge: one bridge message in, one plain outcome out.
// The desktop backend only translates: it hands over the message text and who
// sent it, then carries out the outcome. Work that may block (a launcher, the
// file manager) is not the backend's to schedule: the router asks its
// OffMainThreadRunner for it.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "core/bridge_key.h"
#include "core/command_grant.h"
#include "core/command_reply.h"
#include "core/downloads.h"
#include "core/file_manager.h"
#include "core/host_config.h"
#include "core/off_main_thread.h"
#include "core/window_queries.h"

namespace av {

// Drop the message: never answer it (keep its reply pending), and count it
// with `reason` (one line, no key in it) for the summary on standard error
// (drop_tally.h).
struct Drop {
  std::string reason;
};

// Answer through a callback: call `start` once, now, on the main thread, with
// a function that answers; `start` sees to it that it is called exactly once,
// on the main thread (a task it hands to the runner, a download it starts).
struct Pending {
  std::function<void(std::function<void(Reply)> answer)> start;
};

// Answer now with the Reply.
using BridgeOutcome = std::variant<Reply, Drop, Pending>;

struct BridgeCaller {
  // True only when the window's page is on the host's page origin.
  bool origin_is_local = false;
  std::string_view window_label;
  const WindowQueries* window = nullptr;  // the calling window; may be null
  Downloads* downloads = nullptr;         // the calling window's downloads; may be null
};

// Everything the router reads; fixed at start-up.
struct BridgeSettings {
  ResolvedGrant grant;
  PackageMetadata package;
  std::string product_name;
  std::string identifier;
  std::string url_launcher;  // absolute path of the URL launcher
  // Shows revealed items; null: their folder opens with the URL launcher.
  std::shared_ptr<const FileManager> file_manager = nullptr;
};

// Lifetime: the router refers to `runner` and asks it for work whenever a
// Pending it returned is started and on OpenRefusedNavigation/OpenChosenLink.
// In the host the runner is the Shell, which also holds the router (RunHost
// hands it to Shell::ServeBridge), so the runner outlives every such call.
class BridgeRouter {
 public:
  BridgeRouter(BridgeKey key, BridgeSettings settings, OffMainThreadRunner& runner)
      : key_(std::move(key)), settings_(std::move(settings)), runner_(&runner) {}

  // Main thread. In order:
  // 1. a malformed message, or one without the current key: Drop;
  // 2. a remote caller: "Command <cmd> not allowed by ACL", for every command;
  // 3. the internal stream command, and bare names through
  //    DispatchAppCommand ("Command <cmd> not found" when not handled);
  // 4. "<family>.<command>": refused with "Command <cmd> not allowed by ACL"
  //    unless the grant allows it for the caller's window; then run, or
  //    "Command <cmd> is not available" for a granted command this host does
  //    not implement.
  // <cmd> is always the identifier exactly as sent. Commands that may block
  // (opener.open_url, opener.reveal_item_in_dir) come back as a Pending whose
  // start hands the work to the runner, which answers with its Reply (or with
  // its own failure, such as kBusyText).
  BridgeOutcome Handle(std::string_view message_text, const BridgeCaller& caller) const;

  // For a main-frame navigation that was refused because it leaves the page
  // origin: when `url` passes the opener's URL scope, asks the runner to open
  // it in the default browser, `done` getting the outcome on the main thread,
  // and returns true. Otherwise returns false and starts nothing; `done` is
  // not called. Main thread.
  bool OpenRefusedNavigation(std::string_view url, std::function<void(Reply)> done) const;

  // Whether `url` is an outside address the opener's URL scope admits (not
  // on the page origin): the links a context menu offers to open.
  bool MayOpenOutside(std::string_view url) const;

  // For a link the user chose to open (the context menu's "Open Link in
  // Browser"): when MayOpenOutside(url), asks the runner to open it in the
  // default browser, `done` getting the outcome on the main thread, and
  // returns true. Otherwise returns false and starts nothing; `done` is not
  // called. Main thread.
  bool OpenChosenLink(std::string_view url, std::function<void(Reply)> done) const;

  const BridgeKey& key() const { return key_; }

 private:
  BridgeOutcome HandleFamilyCommand(std::string_view id, std::string_view family,
                                    std::string_view command, const nlohmann::json& args,
                                    const BridgeCaller& caller) const;

  BridgeKey key_;
  BridgeSettings settings_;
  OffMainThreadRunner* runner_;  // never null
};

// Whether a page URL (the web view's main-frame URI) is on the host's own
// page origin: scheme "app", host "localhost", no port, no user info.
bool IsPageOriginUrl(std::string_view url);

}  // namespace av
