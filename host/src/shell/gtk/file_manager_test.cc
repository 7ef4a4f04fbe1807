// The D-Bus file manager, on a private session bus of its own per test.
#include "shell/gtk/file_manager.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/reveal_item.h"
#include "reveal_item_fixture.h"

namespace av {
namespace {

// A private session bus for one test, optionally with a file manager that
// records the URIs its ShowItems method is asked for. The file manager
// serves its calls on its own thread, as a separate program would.
class PrivateSessionBus {
 public:
  // Bringing the test bus up points DBUS_SESSION_BUS_ADDRESS at it, so g_bus_get_sync in
  // DbusFileManager connects here and not to the desktop's bus. The object must therefore exist
  // before the code under test runs.
  explicit PrivateSessionBus(bool with_file_manager) {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    if (with_file_manager) {
      StartFileManager();
    }
  }

  // The thread is joined before its loop and context are released, because it still uses the
  // context after the loop ends and closes its own connection there. The bus goes down last, when
  // that connection is gone.
  ~PrivateSessionBus() {
    if (loop_ != nullptr) {
      g_main_loop_quit(loop_);
      thread_.join();
      g_main_loop_unref(loop_);
      g_main_context_unref(context_);
    }
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  std::vector<std::string> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  void StartFileManager() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::atomic<bool> ready = false;
    thread_ = std::thread([this, &ready] {
      // GDBus delivers an object's calls to the context that is the thread default when the object
      // is registered. This has to come first, so that the calls run in this thread's loop while
      // the test's thread is blocked waiting for the reply.
      g_main_context_push_thread_default(context_);
      GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
          g_test_dbus_get_bus_address(bus_),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
          "<node><interface name='org.freedesktop.FileManager1'>"
          "<method name='ShowItems'><arg type='as' direction='in'/>"
          "<arg type='s' direction='in'/></method></interface></node>",
          nullptr);
      static const GDBusInterfaceVTable kVTable = {
          [](GDBusConnection*, const char*, const char*, const char*, const char*,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
            auto* bus = static_cast<PrivateSessionBus*>(self);
            GVariantIter* uris = nullptr;
            const char* startup_id = nullptr;
            g_variant_get(parameters, "(as&s)", &uris, &startup_id);
            const char* uri = nullptr;
            // The URIs are stored before the reply goes out, so shown() is complete once the
            // caller's blocking call returns.
            std::lock_guard<std::mutex> lock(bus->mutex_);
            while (g_variant_iter_next(uris, "&s", &uri)) {
              bus->shown_.emplace_back(uri);
            }
            g_variant_iter_free(uris);
            g_dbus_method_invocation_return_value(invocation, nullptr);
          },
          nullptr,
          nullptr,
          {}};
      g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                        node->interfaces[0], &kVTable, this, nullptr, nullptr);
      // The name is claimed after the object is registered, so a caller that finds the name also
      // finds ShowItems behind it.
      GVariant* reply = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply != nullptr) {
        g_variant_unref(reply);
      }
      ready = true;
      g_main_loop_run(loop_);
      g_dbus_node_info_unref(node);
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
      g_main_context_pop_thread_default(context_);
    });
    // Returning before the name has been requested would let a test call a bus with no file
    // manager yet. The wait also keeps the local flag alive until the thread has written it.
    while (!ready) {
      std::this_thread::yield();
    }
  }

  GTestDBus* bus_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

const gtk::DbusFileManager kFileManager;

using DbusFileManagerTest = RevealItemFixture;

TEST_F(DbusFileManagerTest, AsksTheFileManagerToShowTheFile) {
  PrivateSessionBus bus(/*with_file_manager=*/true);
  Status status = RevealItemInDir(file_, launcher_, &kFileManager);
  ASSERT_TRUE(status.ok()) << status.error().message;
  // The space in the name is escaped as %20, while dir_ is compared as it stands, which needs a
  // directory path with nothing to escape.
  EXPECT_EQ(bus.shown(), std::vector<std::string>{"file://" + dir_ + "/release%20notes.txt"});
  EXPECT_EQ(Launched(), "");
}

// Nobody owns the name on this bus and it has no services to start, so ShowItems fails; the folder
// is opened instead and the status is still ok.
TEST_F(DbusFileManagerTest, WithoutAFileManagerOpensTheFolder) {
  PrivateSessionBus bus(/*with_file_manager=*/false);
  Status status = RevealItemInDir(file_, launcher_, &kFileManager);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(Launched(), dir_ + "\n");
}

TEST_F(DbusFileManagerTest, FailsForAMissingPathOrAFailingLauncher) {
  PrivateSessionBus bus(/*with_file_manager=*/false);
  Status missing = RevealItemInDir(dir_ + "/nothing", launcher_, &kFileManager);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message,
            "Failed to reveal " + dir_ + "/nothing: no such file or folder");

  // The file exists here, so the error comes from the launcher, needed because no file manager
  // answers.
  Status no_launcher = RevealItemInDir(file_, dir_ + "/no-launcher", &kFileManager);
  ASSERT_FALSE(no_launcher.ok());
  // A find result of 0 means the message starts with this text; what follows it is left open.
  EXPECT_EQ(no_launcher.error().message.find("Failed to reveal " + file_ + ": " + dir_ +
                                             "/no-launcher could not be started"),
            0u)
      << no_launcher.error().message;
}

}  // namespace
}  // namespace av
