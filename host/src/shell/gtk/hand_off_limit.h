// One budget for everything that reaches outside the application: the
// browser (refused navigations, Help > Website) and the file manager (a
// notification's "Show in folder"). Each of them can be asked for without a
// person: by page script in a loop, or by any program on the session bus
// activating the application's actions. A person asks a few times a second at
// most.
#pragma once

namespace av::gtk {

// Whether one more hand-off may happen now: at most 3 in any second, for the
// whole process. When not, says so on stderr (at most once a second), naming
// `what` was refused. Main thread only.
bool AllowHandOff(const char* what);

}  // namespace av::gtk
