// The backend this executable is linked with. Another backend replaces this
// file (and gtk/), never the core.
#include "core/shell.h"
#include "shell/gtk/gtk_shell.h"

namespace av {

std::unique_ptr<Shell> CreateShell() { return std::make_unique<gtk::GtkShell>(); }

}  // namespace av
