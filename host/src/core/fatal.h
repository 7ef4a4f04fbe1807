// The one way the host gives up during start-up.
#pragma once

#include <string_view>

namespace av {

// Writes one line to standard error and aborts the process at once: no
// destructors, no atexit handlers, no flushing of other streams. The line is
//   fatal: thread '<name>' at <file>:<line>: <message>
// where <name> is the calling thread's name and <file> is the path from
// "host/" on. Line breaks inside `message` become spaces so the diagnostic
// stays one line. Safe on any thread; with standard error on /dev/null the
// line is simply lost.
// The default arguments capture the caller's location.
[[noreturn]] void Fatal(std::string_view message, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());

}  // namespace av
