#include "shell/gtk/web_view_downloads.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <ctime>
#include <optional>
#include <thread>
#include <utility>

#include "core/bridge_contract.h"
#include "core/bridge_router.h"
#include "core/download_file.h"
#include "core/download_name.h"
#include "shell/gtk/file_manager.h"
#include "shell/gtk/hand_off_limit.h"
#include "shell/gtk/http_transfer.h"
#include "shell/gtk/task_pool.h"

namespace av::gtk {

// One running download. Shared by the owner's table, the transfer thread
// and the answers it posts to the main thread; `owner` (main thread only)
// empties when the web view's downloads go.
struct WebViewDownloads::Job {
  WebViewDownloads* owner = nullptr;
  DownloadRequest request;
  std::function<void(Reply)> done;
  std::shared_ptr<DownloadRecordFile> records;
  TransferStop stop;
  std::thread thread;
  bool cancelled = false;  // main thread
  std::string kept_path;   // written by the transfer thread before it answers
};

namespace {

using Job = WebViewDownloads::Job;
constexpr const char* kShowDownloadAction = "show-download";

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Runs `work` on the main thread, later.
void OnMainThread(std::function<void()> work) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string FileName(const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  std::string text = name;
  g_free(name);
  return text;
}

// The whole download on the transfer thread: the transfer, the digest, the
// move to the final name and the record. Returns the page's answer.
Reply Work(const std::shared_ptr<Job>& shared, PartFile part, const TransferPlan& plan) {
  Job& job = *shared;
  const DownloadRequest& request = job.request;
  TransferProgress progress = [shared](std::uint64_t received, std::optional<std::uint64_t> total,
                                       bool waiting) {
    // Each post holds the job: it may run after the table let go of it.
    OnMainThread([shared, received, total, waiting] {
      if (shared->owner != nullptr) {
        shared->owner->EmitProgressFor(*shared, received, total, waiting);
      }
    });
  };
  TransferOutcome outcome = RunTransfer(plan, part, job.stop, progress);
  std::string name = FileName(part.part_path());
  name = name.substr(0, name.size() - kPartSuffix.size());
  if (outcome.status.ok()) {
    outcome.status = CompareDigest(name, request.sha256, outcome.sha256);
  }
  if (outcome.status.ok() && !job.stop.stopped()) {
    Result<std::string> kept = part.Keep();
    if (kept.ok()) {
      job.kept_path = kept.value();
      job.records->Remember(DownloadRecord{.url = request.url,
                                           .sha256 = request.sha256,
                                           .state = DownloadRecord::State::kVerified,
                                           .path = kept.value(),
                                           .bytes = outcome.bytes,
                                           .time = Now()});
      return Reply::Json(DownloadResultJson(kept.value(), outcome.bytes, outcome.sha256));
    }
    outcome.status = kept.error();
  }
  if (job.stop.stopped()) {
    outcome.status = Error{std::string(contract::kDownloadCancelledText)};
    outcome.resumable = false;
  }
  if (outcome.resumable) {
    // Kept for Resume, now or after a restart.
    job.records->Remember(DownloadRecord{.url = request.url,
                                         .sha256 = request.sha256,
                                         .state = DownloadRecord::State::kInterrupted,
                                         .path = part.part_path(),
                                         .bytes = outcome.bytes,
                                         .total = outcome.total,
                                         .validator = outcome.validator,
                                         .time = Now()});
  } else {
    part.Discard();
    // A verified file of the same address stays remembered: it is still
    // there. Only a kept ".part" that is now gone is forgotten.
    std::optional<DownloadRecord> earlier = job.records->Find(request.url);
    if (earlier && earlier->state == DownloadRecord::State::kInterrupted) {
      job.records->Forget(request.url);
    }
  }
  return Reply::Failure(outcome.status.error().message);
}

// Reveals a file the host verified, when the notification's button asks.
void OnShowDownload(GSimpleAction* /*action*/, GVariant* parameter, gpointer /*data*/) {
  std::string path = g_variant_get_string(parameter, nullptr);
  // Any program on the session bus can activate this action: it shows
  // only files this host downloaded and verified.
  bool known = false;
  for (const DownloadRecord& record :
       RecordsStillOnDisk(WebViewDownloads::UserRecords()->Records())) {
    known = known || (record.state == DownloadRecord::State::kVerified && record.path == path);
  }
  if (!known || !AllowHandOff("app.show-download")) {
    return;
  }
  RunTask(
      [path] {
        return DbusFileManager().ShowItemSelected(path) ? Reply::Json("null")
                                                        : Reply::Failure("no file manager");
      },
      [](const Reply&) {});
}

void EnsureShowDownloadAction(GApplication* app) {
  if (g_action_map_lookup_action(G_ACTION_MAP(app), kShowDownloadAction) != nullptr) {
    return;
  }
  GSimpleAction* action = g_simple_action_new(kShowDownloadAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(OnShowDownload), nullptr);
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
  g_object_unref(action);
}

}  // namespace

std::shared_ptr<DownloadRecordFile> WebViewDownloads::UserRecords() {
  static const auto records = [] {
    const char* program = g_get_prgname();
    gchar* path = g_build_filename(g_get_user_state_dir(),
                                   program != nullptr ? program : "arinvesk-portfolio-desktop",
                                   "downloads.json", nullptr);
    auto file = std::make_shared<DownloadRecordFile>(path);
    g_free(path);
    return file;
  }();
  return records;
}

WebViewDownloads::WebViewDownloads(WebKitWebView* view, std::shared_ptr<DownloadRecordFile> records)
    : view_(view), records_(std::move(records)) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

WebViewDownloads::~WebViewDownloads() {
  if (view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  for (auto& [url, job] : jobs_) {
    job->owner = nullptr;
    job->stop.Stop();
  }
  // The transfers see the stop at once; waiting for them here means no
  // ".part" file outlives a window closed mid-download.
  for (auto& [url, job] : jobs_) {
    if (job->thread.joinable()) {
      job->thread.join();
    }
  }
}

void WebViewDownloads::Start(DownloadRequest request, std::function<void(Reply)> done) {
  if (jobs_.contains(request.url)) {
    done(Reply::Failure(DownloadFailedText(kAlreadyDownloadingReason)));
    return;
  }
  if (view_ == nullptr) {
    done(Reply::Failure(DownloadFailedText("the window is closing")));
    return;
  }
  TransferPlan plan{.url = request.url,
                    .byte_limit = request.ByteLimit(),
                    .expected_size = request.size,
                    .resume_from = 0,
                    .validator = {}};
  std::optional<PartFile> part;
  // An interrupted download of the same file resumes from its ".part".
  std::optional<DownloadRecord> record = records_->Find(request.url);
  if (record && record->state == DownloadRecord::State::kInterrupted &&
      record->sha256 == request.sha256) {
    Result<PartFile> reopened = PartFile::Reopen(record->path, record->bytes);
    Result<std::uint64_t> size =
        reopened.ok() ? reopened.value().Size() : Result<std::uint64_t>(reopened.error());
    if (size.ok()) {
      plan.resume_from = size.value();
      plan.validator = record->validator;
      part = std::move(reopened).value();
    } else {
      records_->Forget(request.url);
    }
  }
  if (!part) {
    std::string name =
        CleanDownloadName(request.name ? *request.name : LastUrlSegment(request.url));
    Result<PartFile> reserved = PartFile::Reserve(UserDownloadFolder(), name);
    if (!reserved.ok()) {
      done(Reply::Failure(reserved.error().message));
      return;
    }
    part = std::move(reserved).value();
  }
  auto job = std::make_shared<Job>();
  job->owner = this;
  job->request = std::move(request);
  job->done = std::move(done);
  job->records = records_;
  jobs_.emplace(job->request.url, job);
  job->thread = std::thread([job, part = std::move(*part), plan = std::move(plan)]() mutable {
    Reply reply = Work(job, std::move(part), plan);
    OnMainThread([job, reply = std::move(reply)] {
      if (job->owner != nullptr) {
        job->owner->Finish(job, reply);
      }
    });
  });
}

void WebViewDownloads::Cancel(const std::string& url) {
  auto found = jobs_.find(url);
  if (found == jobs_.end()) {
    return;
  }
  found->second->cancelled = true;
  found->second->stop.Stop();
}

Reply WebViewDownloads::List() {
  return Reply::Json(DownloadListJson(RecordsStillOnDisk(records_->Records())));
}

void WebViewDownloads::EmitProgressFor(const Job& job, std::uint64_t received,
                                       std::optional<std::uint64_t> total,
                                       bool reconnecting) const {
  if (view_ == nullptr) {
    return;
  }
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !IsPageOriginUrl(uri)) {
    return;
  }
  std::string script = "(function(b){if(b)b.events.emit(\"" +
                       std::string(contract::kDownloadProgressEvent) + "\"," +
                       DownloadProgressJson(job.request.url, received, total, reconnecting) +
                       ");})(window.__HOST_BRIDGE__);";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void WebViewDownloads::Finish(const std::shared_ptr<Job>& job, Reply reply) {
  // The caller's post holds `job` too, so erasing it from the table below
  // does not end it.
  Job* held = job.get();
  if (held->thread.joinable()) {
    held->thread.join();  // it has posted its answer: its last act
  }
  jobs_.erase(held->request.url);
  held->owner = nullptr;
  if (held->cancelled && reply.ok) {
    // Cancelled while it was being verified: the user no longer wants it.
    g_unlink(held->kept_path.c_str());
    records_->Forget(held->request.url);
    reply = Reply::Failure(std::string(contract::kDownloadCancelledText));
  }
  if (!held->cancelled) {
    Notify(*held, reply);
  }
  held->done(std::move(reply));
}

void WebViewDownloads::Notify(const Job& job, const Reply& reply) const {
  GApplication* app = g_application_get_default();
  GtkWidget* window = view_ != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(view_)) : nullptr;
  if (app == nullptr || window == nullptr || !GTK_IS_WINDOW(window) ||
      gtk_window_is_active(GTK_WINDOW(window))) {
    return;
  }
  std::string label =
      job.request.label.value_or(CleanDownloadName(LastUrlSegment(job.request.url)));
  GNotification* notification = nullptr;
  if (reply.ok) {
    notification = g_notification_new((label + " is verified").c_str());
    g_notification_set_body(notification, job.kept_path.c_str());
    EnsureShowDownloadAction(app);
    g_notification_add_button_with_target_value(notification, "Show in folder",
                                                (std::string("app.") + kShowDownloadAction).c_str(),
                                                g_variant_new_string(job.kept_path.c_str()));
  } else {
    notification = g_notification_new(label.c_str());
    g_notification_set_body(notification, reply.text.c_str());
  }
  // One notice per address: a newer one replaces the older.
  g_application_send_notification(app, ("download " + job.request.url).c_str(), notification);
  g_object_unref(notification);
}

}  // namespace av::gtk
