// Everything the host needs to run, built once at start-up and read-only
// afterwards.
#pragma once

#include "core/command_grant.h"
#include "core/host_config.h"
#include "core/serve.h"
#include "core/window_icon.h"

namespace av {

struct AppContext {
  HostConfig config;
  PackageMetadata package;
  PageBundle bundle;
  WindowIcon icon;
  // The main window's command grant, with the opener's URL scope, resolved
  // from the built-in permission catalogue.
  ResolvedGrant grant;
  // WebKitWebDriver may drive the main window: only in a build made to
  // accept automation, and only when the launch asked for it.
  bool automation = false;
  // Composite as on a machine with a GPU, whatever its rendering devices:
  // only in a host built for the benchmarks (KEEP_ENGINE_PAINTING), which
  // measures what a machine with a GPU gets on one without.
  bool keep_engine_painting = false;
};

}  // namespace av
