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
// comes from /dev/null; output goes where the host's goes. Blocks: call it
// on a worker thread, never on the main thread.
Status RunLauncher(std::string_view program, const std::vector<std::string>& args);

}  // namespace av
