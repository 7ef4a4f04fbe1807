// Process preparation: the first thing main() does, before any host step.
#pragma once

#include "core/result.h"

namespace av {

// Reopens each of standard input, output and error that is closed on
// /dev/null (read-write), so that later opens cannot land on fds 0-2 and a
// diagnostic has somewhere harmless to go. Errors if /dev/null cannot be
// opened onto the missing descriptor.
Status ReopenClosedStandardStreams();

// Ignores SIGPIPE: a write to a pipe or socket whose reader is gone then fails
// with EPIPE instead of killing the process.
Status IgnoreSigpipe();

// Names the calling thread (at most 15 bytes); diagnostics print the name.
Status NameCurrentThread(const char* name);

// All three, on the main thread (naming it "main"). Aborts without a diagnostic if
// the standard streams cannot be repaired (there is nowhere to write one);
// the other failures are fatal with a diagnostic.
void PrepareProcess();

}  // namespace av
