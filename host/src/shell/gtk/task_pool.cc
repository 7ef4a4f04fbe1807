#include "shell/gtk/task_pool.h"

#include <glib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace av::gtk {
namespace {

// Enough for a few launchers waiting at once; more tasks simply queue.
constexpr int kMaxWorkers = 4;

// Tasks accepted but not yet finished, queued ones included.
std::atomic<std::size_t> pending_tasks{0};

struct Task {
  std::function<Reply()> work;
  std::function<void(Reply)> done;
  Reply reply;
};

gboolean DeliverOnMain(gpointer data) {
  std::unique_ptr<Task> task(static_cast<Task*>(data));
  task->done(std::move(task->reply));
  return G_SOURCE_REMOVE;
}

void RunOnWorker(gpointer data, gpointer /*pool_data*/) {
  auto* task = static_cast<Task*>(data);
  task->reply = task->work();
  pending_tasks.fetch_sub(1);
  g_idle_add(DeliverOnMain, task);
}

GThreadPool* Pool(std::string* start_error) {
  static GThreadPool* pool = nullptr;
  static std::string error_text;
  static std::once_flag once;
  std::call_once(once, [] {
    GError* error = nullptr;
    pool = g_thread_pool_new(RunOnWorker, nullptr, kMaxWorkers, FALSE, &error);
    if (!pool) {
      error_text = error ? error->message : "unknown error";
      g_clear_error(&error);
    }
  });
  if (!pool) {
    *start_error = error_text;
  }
  return pool;
}

}  // namespace

void RunTask(std::function<Reply()> work, std::function<void(Reply)> done) {
  std::string start_error;
  GThreadPool* pool = Pool(&start_error);
  auto task = std::make_unique<Task>(Task{std::move(work), std::move(done), {}});
  if (!pool) {
    task->reply = Reply::Failure("cannot start the worker pool: " + start_error);
    g_idle_add(DeliverOnMain, task.release());
    return;
  }
  // A page calling in a loop must not queue work without end: past the bound
  // a call fails at once and says why.
  if (pending_tasks.fetch_add(1) >= kMaxPendingTasks) {
    pending_tasks.fetch_sub(1);
    task->reply = Reply::Failure(std::string(kBusyText));
    g_idle_add(DeliverOnMain, task.release());
    return;
  }
  // A push whose new thread cannot start still queues the task: it runs when
  // a worker frees up, so there is nothing to answer here, and answering would
  // answer twice.
  g_thread_pool_push(pool, task.release(), nullptr);
}

}  // namespace av::gtk
