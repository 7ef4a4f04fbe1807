// How the web process runs the page's script. The engine's defaults suit a
// browser tab that runs heavy script for minutes; this page runs little
// script for hours, and what it must not do is grow.
#pragma once

namespace av::gtk {

// The engine's option variables, as the engine reads them from the
// environment of the process that starts it (and the web process inherits),
// and the values the host gives them.
struct ScriptEngineOption {
  const char* variable;
  const char* value;
};

// Script runs in the interpreter, without JIT compilers: their compiled code
// and the compilers' own pages grow with every route first taken, and a
// page this small renders as quickly without them. The heap is collected
// in full once it passes 4 MiB instead of the default 32 MiB: the page's live
// objects take a few MiB, and with the default every tour of the views left
// the heap larger until it reached that floor. One thread marks that small
// heap, instead of helper threads on several cores: each painted update
// unmaps a shared buffer, and the kernel then interrupts every core the
// process's threads ran on; clicks and keystrokes answered sooner without
// the helpers.
inline constexpr ScriptEngineOption kScriptEngineOptions[] = {
    {"JSC_useJIT", "false"},
    {"JSC_largeHeapSize", "4194304"},
    {"JSC_numberOfGCMarkers", "1"},
};

// Gives the web process kScriptEngineOptions, as the host's own variables
// (core/host_environment.h): programs started for the user, such as a browser
// built on the same engine, do not inherit them, and a value the user set
// stands. This process's own engine, which turns each bridge message into a
// value, reads its options first and keeps its defaults: under a flood of
// messages the interpreter would cost it several times the CPU. Before the
// engine starts and before any other thread runs.
void PrepareWebProcessScriptEngine();

}  // namespace av::gtk
