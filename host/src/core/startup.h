// The host's start-up sequence, written against the Shell interface so that
// it runs the same with any backend.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/app_context.h"
#include "core/result.h"
#include "core/shell.h"

namespace av {

inline constexpr std::size_t kStartupStackBytes = std::size_t{8} << 20;

// Produces the application context. Expected to call Fatal() itself when a
// step fails, so that the diagnostic names the failing step.
using ContextBuilder = std::function<AppContext()>;

// Runs `work` on a new thread named `name` (at most 15 bytes) whose stack is
// `stack_bytes`, and waits for it to end. Errors, without running `work`, if
// the thread cannot be started: "unable to create thread with <n>MiB stack: "
// followed by the OS error.
Status RunOnThread(const char* name, std::size_t stack_bytes, const std::function<void()>& work);

// Everything after PrepareProcess(): builds the context with `build` (in the
// host, BuildAppContext from compiled_context.h) on a thread with an 8 MiB
// stack while this thread waits, routes the page origin to the page bundle,
// serves the host bridge (host_bridge.h) with a router over the context and
// `url_launcher`, then runs `shell` until its loop ends. Returns the loop's
// exit status. Fatal if the thread cannot be started or the shell cannot
// build the application or its windows. Main thread only.
int RunHost(Shell& shell, const ContextBuilder& build, std::string url_launcher);

}  // namespace av
