// Runs an external program by argv, without a shell, and waits for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

// Runs `program` (an absolute path) with `args` and waits for it to end.
// Exit status 0 is success. Otherwise the Error names the program and what
// happened: "<program> was not started: ..." (an argument holds a NUL),
// "<program> could not be started: <reason>", "<program> exited
// with status <n>" or "<program> was killed by signal <n>". Standard input
// comes from /dev/null; output goes where the host's goes. The environment
// is the host's without its own variables (host_environment.h). Blocks: call it
// on a worker thread, never on the main thread.
Status RunLauncher(std::string_view program, const std::vector<std::string>& args);

// Hands one address or path to an opener program as `<program> <target>`,
// the only form every opener understands: Debian's xdg-open refuses "--".
// Callers pass only addresses that begin with a scheme and absolute paths;
// as a second wall, a target that begins with "-" (it would read as an
// option) is refused with "<program> was not started: ..." and nothing runs.
// Otherwise as RunLauncher(). Blocks: worker thread only.
Status RunUrlLauncher(std::string_view program, std::string_view target);

}  // namespace av
