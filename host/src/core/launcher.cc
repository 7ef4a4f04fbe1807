#include "core/launcher.h"

#include <glib.h>
#include <sys/wait.h>

#include "core/host_environment.h"

namespace av {
namespace {

// The C form of `texts` for exec: pointers into them, then a null.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Status RunLauncher(std::string_view program, const std::vector<std::string>& args) {
  std::string program_text(program);
  // argv entries end at the first NUL, so such an argument would run as a
  // different, shorter text than the one that was checked.
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) {
      return Error{program_text + " was not started: an argument contains a NUL character"};
    }
  }
  std::vector<std::string> owned_argv = {program_text};
  owned_argv.insert(owned_argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = EnvironmentForUserPrograms();
  std::vector<char*> argv = NullTerminated(owned_argv);
  std::vector<char*> envp = NullTerminated(environment);

  GError* error = nullptr;
  int wait_status = 0;
  // No G_SPAWN_SEARCH_PATH: the program is an absolute path, and PATH must
  // not choose what runs. Descriptors other than 0-2 are closed in the child.
  // The program gets the user's environment, not the host's own tuning.
  gboolean started = g_spawn_sync(nullptr, argv.data(), envp.data(), G_SPAWN_STDIN_FROM_DEV_NULL,
                                  nullptr, nullptr, nullptr, nullptr, &wait_status, &error);
  if (!started) {
    std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    return Error{program_text + " could not be started: " + reason};
  }
  if (WIFEXITED(wait_status)) {
    int code = WEXITSTATUS(wait_status);
    if (code == 0) {
      return Status::Ok();
    }
    return Error{program_text + " exited with status " + std::to_string(code)};
  }
  if (WIFSIGNALED(wait_status)) {
    return Error{program_text + " was killed by signal " + std::to_string(WTERMSIG(wait_status))};
  }
  return Error{program_text + " ended with wait status " + std::to_string(wait_status)};
}

Status RunUrlLauncher(std::string_view program, std::string_view target) {
  if (target.starts_with('-')) {
    return Error{std::string(program) +
                 " was not started: the address begins with '-' and would read as an option"};
  }
  return RunLauncher(program, {std::string(target)});
}

}  // namespace av
