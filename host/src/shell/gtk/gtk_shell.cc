#include "shell/gtk/gtk_shell.h"

#include <gdk/gdkx.h>
// Xlib spells its status type as a macro; in this file Status is the host's.
#undef Status

#include <glib-unix.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "core/host_environment.h"
#include "shell/gtk/app_menu.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/close_settle.h"
#include "shell/gtk/configured_window.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/file_manager.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/render_devices.h"
#include "shell/gtk/script_engine.h"
#include "shell/gtk/task_pool.h"
#include "shell/gtk/view_reveal.h"
#include "shell/gtk/web_view.h"

namespace av::gtk {

GtkShell::~GtkShell() {
  if (main_view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(main_view_), reinterpret_cast<gpointer*>(&main_view_));
  }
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

void GtkShell::ServeBridge(std::shared_ptr<const BridgeRouter> router) {
  bridge_ = std::move(router);
}

void GtkShell::RunOffMainThread(std::function<Reply()> work, std::function<void(Reply)> done) {
  RunTask(std::move(work), std::move(done));
}

std::shared_ptr<const FileManager> GtkShell::DesktopFileManager() const {
  return std::make_shared<const DbusFileManager>();
}

namespace {

// Finds the session bus once for every D-Bus client of this process and its
// helpers. Without DBUS_SESSION_BUS_ADDRESS each client (ours, the
// accessibility bridge, GApplication, the engine and its web process) would
// find it on its own by X11 autolaunch, which runs dbus-launch every time;
// the address found is put where they all look. Returns the connection, which
// the caller keeps until GApplication has taken it over, or null without a
// bus. Called before any other thread runs; it starts GDBus's own.
GDBusConnection* ConnectSessionBus() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address != nullptr) {
      g_setenv("DBUS_SESSION_BUS_ADDRESS", address, FALSE);
      g_free(address);
    }
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // The accessibility bus is found through the session bus. Without one the
  // engine would still hand its sandboxed web process the address of a bus
  // proxy that leads nowhere, and the web process would warn about it on
  // every start. An empty address tells the engine there is none. Whatever
  // the user set is kept.
  if (bus == nullptr && g_getenv("AT_SPI_BUS_ADDRESS") == nullptr) {
    SetHostOnlyVariable("WEBKIT_A11Y_BUS_ADDRESS", "");
  }
  return bus;
}

// Registers `app` on the session bus: as the primary instance, or as a
// launch that hands over to the running one. A program that owns the
// application's name and never answers would hold registration (and the
// launch) for good; after 5 s the launch gives up on it and runs alone.
void RegisterOrRunAlone(GApplication* app) {
  GCancellable* cancellable = g_cancellable_new();
  std::mutex mutex;
  std::condition_variable changed;
  bool registered = false;
  // The registration's D-Bus calls wait off the main loop, so a cancel
  // from another thread ends them.
  std::thread limit([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(5), [&] { return registered; })) {
      g_cancellable_cancel(cancellable);
    }
  });
  GError* error = nullptr;
  const gboolean ok = g_application_register(app, cancellable, &error);
  {
    std::lock_guard lock(mutex);
    registered = true;
  }
  changed.notify_all();
  limit.join();
  g_object_unref(cancellable);
  if (!ok) {
    g_printerr(
        "application: the running instance did not answer within 5 s (%s); "
        "starting on its own\n",
        error != nullptr ? error->message : "no reason given");
    g_clear_error(&error);
    g_application_set_flags(app, G_APPLICATION_NON_UNIQUE);
  }
}

// A request to end from outside (a session's end, a service manager, Ctrl+C
// in a terminal) closes the windows as Quit does, so the page settles first.
void EndOnSignals(GtkApplication* app) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(
        signal,
        +[](gpointer application) -> gboolean {
          CloseAllWindows(GTK_APPLICATION(application));
          return G_SOURCE_CONTINUE;
        },
        app);
  }
}

}  // namespace

Result<int> GtkShell::Run(const AppContext& context) {
  context_ = &context;
  // The identifier names the program to the desktop (WM_CLASS, app id);
  // it must be set before GTK reads it during initialisation.
  g_set_prgname(context.config.identifier.c_str());
  g_set_application_name(context.package.name.c_str());
  if (context.keep_engine_painting) {
    KeepEngineCompositing();
  }
  PrepareRenderingOfThisMachine();
  PrepareWebProcessScriptEngine();
  PrepareWebProcessCacheView(context.config.identifier);
  GDBusConnection* session_bus = ConnectSessionBus();
  // The engine's network process starts now, so that its start-up overlaps
  // GTK's instead of holding up the page's first document later. A second
  // launch, which hands over to the first and ends, starts one for nothing.
  web_context_ = CreateWebContext(context.config.identifier, context.config.api_host);
#if AV_ACCEPTS_AUTOMATION
  if (context.automation) {
    AcceptAutomation(web_context_, context.package, [this] { return main_view_; });
  }
#endif
  // No arguments reach GTK: the host takes none, and none may change it.
  if (!gtk_init_check(nullptr, nullptr)) {
    // Naming the display tells a user (or a test log) which server refused.
    const char* display = g_getenv("DISPLAY");
    return Error{std::string("GTK cannot be initialised: no display could be opened (DISPLAY=") +
                 (display != nullptr ? display : "unset") + ")"};
  }
  // Initialisation derives the class from the name, capitalised; the
  // desktop entry's StartupWMClass is the identifier as it is.
  gdk_set_program_class(context.config.identifier.c_str());

  // One instance per session: a second launch hands its activation to the
  // first over the session bus and ends. Without a bus GApplication runs the
  // launch as a lone instance, silently.
  GtkApplication* app =
      gtk_application_new(context.config.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "startup", G_CALLBACK(OnStartup), this);
  g_signal_connect(app, "activate", G_CALLBACK(OnActivate), this);
  EndOnSignals(app);
  RegisterOrRunAlone(G_APPLICATION(app));
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_object_unref(app);
  ReleaseWebContext(std::exchange(web_context_, nullptr));
  if (session_bus != nullptr) {
    g_object_unref(session_bus);
  }
  if (setup_error_) {
    return *setup_error_;
  }
  if (geometry_) {
    geometry_->Save();
  }
  return status;
}

void GtkShell::OnStartup(GtkApplication* app, gpointer self) noexcept {
  auto* shell = static_cast<GtkShell*>(self);
  InstallAppMenu(app, *shell->context_, [shell](std::string_view url) {
    if (shell->bridge_) {
      OpenLinkInBrowser(*shell->bridge_, url, "help menu");
    }
  });
}

void GtkShell::OnActivate(GtkApplication* app, gpointer self) noexcept {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->activated_) {
    // Another launch asked for the application: bring its window forward.
    PresentWindows(app);
    return;
  }
  shell->activated_ = true;
  Status created = Status::Ok();
  try {
    created = shell->CreateWindows(app);
  } catch (const std::exception& error) {
    created = Error{error.what()};
  }
  if (!created.ok()) {
    // Run() reports it once the loop has ended; nothing waits for the user.
    shell->setup_error_ = Error{"Failed to setup app: " + created.error().message};
    g_application_quit(G_APPLICATION(app));
  }
}

void GtkShell::PresentWindows(GtkApplication* app) {
  for (GList* item = gtk_application_get_windows(app); item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    // Launching the application again is the user's request, made now; with
    // the X server's current time the window manager's focus-stealing
    // prevention lets the window come forward.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    guint32 now = GDK_CURRENT_TIME;
    if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) {
      now = gdk_x11_get_server_time(surface);
    }
    gtk_window_present_with_time(window, now);
  }
}

Status GtkShell::CreateWindows(GtkApplication* app) {
  geometry_ = std::make_unique<GeometryBinding>(context_->config.identifier);
  for (const auto& [scheme, handler] : schemes_) {
    RoutePageScheme(web_context_, scheme.c_str(), handler.get());
  }
  for (const WindowConfig& window : context_->config.windows) {
    if (!window.create) {
      continue;
    }
    // The one window the configuration has is the one that is remembered.
    const bool remembered = window.label == "main";
    const Result<GtkWindow*> created = CreateConfiguredWindow(
        app, window, context_->icon, kPageOrigin,
        [this, &window, remembered] {
          return CreateWebView(web_context_, document_start_scripts_, bridge_, window.label,
                               context_->automation && remembered);
        },
        [this, remembered](GtkWindow* gtk_window, WebKitWebView* view) {
          // The theme watcher must be in place before the page's first
          // document starts.
          if (remembered) {
            geometry_->Track(gtk_window, view);
            main_view_ = view;
            g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&main_view_));
          }
          HoldCloseUntilPageSettles(gtk_window, view);
        },
        // Restoring the theme reloads GTK's style sheets, which takes tens
        // of milliseconds; the engine starts its helper processes first.
        [this, &window, remembered](GtkWindow* gtk_window, WebKitWebView* view) {
          if (remembered) {
            geometry_->Restore(gtk_window, view, window);
          }
          // Only where the page is painted without GL layers does the view
          // paint a blank page into the page's start; elsewhere it shows at
          // once.
          if (CompositingOfThisMachine() == Compositing::kOff) {
            RevealWhenLoaded(view, window.focus);
          }
        });
    if (!created.ok()) {
      return created.error();
    }
  }
  return Status::Ok();
}

}  // namespace av::gtk
