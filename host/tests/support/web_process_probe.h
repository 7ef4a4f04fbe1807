// Test helpers around a real web view: running GTK's main loop until
// something has happened, and reading what the kernel shows of the web
// process that a view of this process started.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace av {

// Runs the default main loop until `done` or 60 s have passed.
void RunUntil(const bool& done);

// Loads `html` into `view` and runs the main loop until it has loaded.
// Returns whether it did within RunUntil()'s limit.
bool LoadHtml(WebKitWebView* view, const char* html);

// The given /proc file (such as "environ") of a web process that is a child
// of this process, NULs turned into line ends and with one line end in
// front, so that "\nNAME=" finds a variable; "" when there is none.
std::string WebProcessFile(const char* file);

// The names of the threads of a web process that is a child of this process,
// as the kernel shows them (at most 15 characters); empty when there is none.
std::vector<std::string> WebProcessThreadNames();

// Whether a child of this process runs under `name` as the kernel shows it
// (at most 15 characters, such as "WebKitNetworkPr").
bool HasChildProcess(const char* name);

}  // namespace av
