#include "shell/gtk/gtk_shell.h"

#include <exception>

#include "core/fatal.h"
#include "shell/gtk/app_menu.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/web_view.h"

namespace av {

std::unique_ptr<Shell> CreateShell() { return std::make_unique<gtk::GtkShell>(); }

namespace gtk {

GtkShell::~GtkShell() {
  if (web_context_ != nullptr) {
    g_object_unref(web_context_);
  }
}

void GtkShell::RouteScheme(std::string_view scheme, SchemeHandler handler) {
  schemes_.emplace_back(std::string(scheme), std::make_unique<SchemeHandler>(std::move(handler)));
}

void GtkShell::AddDocumentStartScript(std::string source) {
  document_start_scripts_.push_back(std::move(source));
}

void GtkShell::ServeBridge(BridgeFactory factory) { bridge_factory_ = std::move(factory); }

Result<int> GtkShell::Run(const AppContext& context) {
  context_ = &context;
  // The identifier names the program to the desktop (WM_CLASS, app id);
  // it must be set before GTK reads it during initialisation.
  g_set_prgname(context.config.identifier.c_str());
  g_set_application_name(context.config.product_name.c_str());
  // No arguments reach GTK: the host takes none, and none may change it.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{"GTK cannot be initialised: no display could be opened"};
  }
  // Initialisation derives the class from the name, capitalised; the
  // desktop entry's StartupWMClass is the identifier as it is.
  gdk_set_program_class(context.config.identifier.c_str());

  // Several copies may run side by side; none hands its start to another.
  GtkApplication* app =
      gtk_application_new(context.config.identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "startup", G_CALLBACK(OnStartup), this);
  g_signal_connect(app, "activate", G_CALLBACK(OnActivate), this);
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_object_unref(app);
  return status;
}

void GtkShell::OnStartup(GtkApplication* app, gpointer self) noexcept {
  InstallAppMenu(app, *static_cast<GtkShell*>(self)->context_);
}

void GtkShell::OnActivate(GtkApplication* app, gpointer self) noexcept {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->activated_) {
    return;
  }
  shell->activated_ = true;
  try {
    shell->CreateWindows(app);
  } catch (const std::exception& error) {
    Fatal(std::string("Failed to setup app: ") + error.what());
  }
}

void GtkShell::CreateWindows(GtkApplication* app) {
  web_context_ = CreateWebContext(context_->config.identifier);
  if (bridge_factory_) {
    bridge_ = bridge_factory_(*context_);
  }
  for (const auto& [scheme, handler] : schemes_) {
    RoutePageScheme(web_context_, scheme.c_str(), handler.get());
  }
  for (const WindowConfig& window : context_->config.windows) {
    if (!window.create) {
      continue;
    }
    const Result<GtkWindow*> created =
        CreateMainWindow(app, window, context_->icon, kPageOrigin, [this, &window] {
          return CreateWebView(web_context_, document_start_scripts_, bridge_, window.label);
        });
    if (!created.ok()) {
      Fatal("Failed to setup app: " + created.error().message);
    }
  }
}

}  // namespace gtk
}  // namespace av
