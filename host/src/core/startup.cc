/*
 * Runs the start-up sequence: the context is built on a thread with a stack of chosen size, then
 * shared with the page handler, turned into bridge settings and passed to the shell's loop. The
 * routing and the bridge have to be installed before Run(), as the Shell interface demands.
 * RunOnThread reports failure as a Status, and RunHost makes such failures fatal.
 */
#include "core/startup.h"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/fatal.h"
#include "core/host_bridge.h"
#include "core/serve.h"

namespace av {
namespace {

// Borrows both pointers from the caller of RunOnThread; they stay valid because that call joins
// the thread before it returns.
struct ThreadWork {
  const char* name;
  const std::function<void()>* work;
};

void* RunThreadWork(void* raw) {
  const auto* thread = static_cast<const ThreadWork*>(raw);
  pthread_setname_np(pthread_self(), thread->name);
  (*thread->work)();
  return nullptr;
}

Error ThreadStartError(std::size_t stack_bytes, int error_number) {
  // Shifting by 20 turns bytes into whole MiB: 8388608 becomes 8.
  return Error{"unable to create thread with " + std::to_string(stack_bytes >> 20) +
               "MiB stack: " + std::strerror(error_number)};
}

}  // namespace

Status RunOnThread(const char* name, std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (const int error_number = pthread_attr_init(&attributes); error_number != 0) {
    return ThreadStartError(stack_bytes, error_number);
  }
  ThreadWork thread_work{name, &work};
  pthread_t thread;
  // The pthread calls return their error number instead of setting errno. A refused stack size
  // skips pthread_create, yet the attributes are still destroyed below.
  int error_number = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error_number == 0) {
    error_number = pthread_create(&thread, &attributes, RunThreadWork, &thread_work);
  }
  pthread_attr_destroy(&attributes);
  if (error_number != 0) {
    return ThreadStartError(stack_bytes, error_number);
  }
  // The join keeps thread_work and `work` alive for the thread, and makes what it wrote, such as
  // the built context, visible to the caller.
  pthread_join(thread, nullptr);
  return Status::Ok();
}

int RunHost(Shell& shell, const ContextBuilder& build, std::string url_launcher) {
  std::optional<AppContext> built;
  if (const Status started = RunOnThread("startup", kStartupStackBytes, [&] { built = build(); });
      !started.ok()) {
    Fatal(started.error().message);
  }
  // Shared with the scheme handler, which the shell may keep past Run().
  const auto context = std::make_shared<const AppContext>(std::move(*built));

  shell.RouteScheme(kPageScheme, [context](std::string_view url) {
    return ServePageRequest(context->bundle, context->config.content_security_policy, url);
  });
  BridgeSettings bridge = BridgeSettingsOf(*context, std::move(url_launcher));
  bridge.file_manager = shell.DesktopFileManager();
  InstallHostBridge(shell, std::move(bridge));

  const Result<int> status = shell.Run(*context);
  if (!status.ok()) {
    Fatal("error while running the application: " + status.error().message);
  }
  return status.value();
}

}  // namespace av
