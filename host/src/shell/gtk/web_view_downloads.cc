#include "shell/gtk/web_view_downloads.h"

#include <glib/gstdio.h>

#include <optional>
#include <utility>

#include "core/bridge_router.h"
#include "core/download_file.h"
#include "core/download_name.h"
#include "core/download_progress.h"
#include "shell/gtk/download_guard.h"
#include "shell/gtk/task_pool.h"

namespace av::gtk {

// One running download. Shared by the owner's table, its signal handlers and
// the verification task; `owner` empties when the web view's downloads go.
struct WebViewDownloads::Job {
  WebViewDownloads* owner = nullptr;
  DownloadRequest request;
  DownloadTarget target;
  std::function<void(Reply)> done;
  WebKitDownload* download = nullptr;  // a reference, until the transfer ends
  ProgressThrottle throttle;
  std::optional<guint64> total;        // the response's length, when it has one
  std::optional<std::string> stopped;  // why the host stopped it, as a reason
  std::optional<std::string> failure;  // the text once the transfer failed
  bool cancelled = false;
  std::string kept_path;  // written by the verification task

  void Progress(guint64 received) const {
    if (owner != nullptr) {
      owner->EmitProgress(*this, received);
    }
  }
  void Ended() {
    if (owner != nullptr) {
      owner->OnTransferEnded(*this);
    }
  }

  // Ends the transfer early with "Download failed: <reason>".
  void Stop(std::string reason) {
    if (!stopped && download != nullptr) {
      stopped = std::move(reason);
      webkit_download_cancel(download);
    }
  }

  void ReleaseDownload() {
    if (download != nullptr) {
      g_signal_handlers_disconnect_by_data(download, this);
      g_object_unref(download);
      download = nullptr;
    }
  }
};

namespace {

constexpr const char* kHostStartedKey = "av-host-started-download";

using Job = WebViewDownloads::Job;

std::string HumanBytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

std::string TooLargeReason(const Job& job) {
  if (job.request.ByteLimit() < kMaxDownloadBytes) {
    return "the file is larger than the expected " + HumanBytes(job.request.ByteLimit());
  }
  return "the file is larger than 4 GiB";
}

void OnResponse(WebKitDownload* download, GParamSpec* /*pspec*/, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (response == nullptr) {
    return;
  }
  guint status = webkit_uri_response_get_status_code(response);
  if (status >= 400) {
    job.Stop("HTTP status " + std::to_string(status));
    return;
  }
  guint64 length = webkit_uri_response_get_content_length(response);
  if (length > 0) {
    job.total = length;
  }
  if (length > job.request.ByteLimit()) {
    job.Stop(TooLargeReason(job));
  }
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* /*suggested*/, gpointer data) {
  // The destination was set at the start; setting it again here keeps any
  // engine version from asking the user or choosing a name of its own.
  auto& job = *static_cast<Job*>(data);
  gchar* uri = g_filename_to_uri(job.target.part_path.c_str(), nullptr, nullptr);
  if (uri != nullptr) {
    webkit_download_set_destination(download, uri);
    g_free(uri);
  }
  return TRUE;
}

void OnReceivedData(WebKitDownload* download, guint64 /*length*/, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  guint64 received = webkit_download_get_received_data_length(download);
  if (received > job.request.ByteLimit()) {
    job.Stop(TooLargeReason(job));
    return;
  }
  if (job.throttle.Allow(ProgressThrottle::Clock::now())) {
    job.Progress(received);
  }
}

void OnFailed(WebKitDownload* /*download*/, GError* error, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  if (job.stopped) {
    job.failure = DownloadFailedText(*job.stopped);
  } else if (job.cancelled) {
    job.failure = std::string(kDownloadCancelledText);
  } else {
    job.failure = DownloadFailedText(error != nullptr ? error->message : "unknown error");
  }
}

}  // namespace

bool IsHostStartedDownload(WebKitDownload* download) {
  return g_object_get_data(G_OBJECT(download), kHostStartedKey) != nullptr;
}

WebViewDownloads::WebViewDownloads(WebKitWebView* view) : view_(view) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

WebViewDownloads::~WebViewDownloads() {
  if (view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  for (auto& [url, job] : jobs_) {
    job->owner = nullptr;
    if (job->download != nullptr) {
      WebKitDownload* download = job->download;
      g_object_ref(download);
      job->ReleaseDownload();
      webkit_download_cancel(download);
      g_object_unref(download);
      DiscardDownload(job->target);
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
  std::string name = CleanDownloadName(request.name ? *request.name : LastUrlSegment(request.url));
  Result<DownloadTarget> target = ReserveDownloadTarget(UserDownloadFolder(), name);
  if (!target.ok()) {
    done(Reply::Failure(target.error().message));
    return;
  }
  auto job = std::make_shared<Job>();
  job->owner = this;
  job->request = std::move(request);
  job->target = std::move(target).value();
  job->done = std::move(done);

  gchar* destination = g_filename_to_uri(job->target.part_path.c_str(), nullptr, nullptr);
  if (destination == nullptr) {
    DiscardDownload(job->target);
    job->done(Reply::Failure(DownloadFailedText("cannot name " + job->target.part_path)));
    return;
  }
  // The web context announces the download ("download-started") only after
  // this returns, so the mark is in place before anyone looks for it.
  // Through the guard, which cancels every download the page starts on its own.
  job->download = StartHostDownload(view_, job->request.url.c_str());
  g_object_set_data(G_OBJECT(job->download), kHostStartedKey, GINT_TO_POINTER(1));
  // The ".part" file is ours (reserved empty); the engine fills it.
  webkit_download_set_allow_overwrite(job->download, TRUE);
  webkit_download_set_destination(job->download, destination);
  g_free(destination);

  Job* raw = job.get();
  g_signal_connect(job->download, "notify::response", G_CALLBACK(OnResponse), raw);
  g_signal_connect(job->download, "decide-destination", G_CALLBACK(OnDecideDestination), raw);
  g_signal_connect(job->download, "received-data", G_CALLBACK(OnReceivedData), raw);
  g_signal_connect(job->download, "failed", G_CALLBACK(OnFailed), raw);
  g_signal_connect_swapped(job->download, "finished",
                           G_CALLBACK(+[](gpointer data) { static_cast<Job*>(data)->Ended(); }),
                           raw);
  jobs_.emplace(job->request.url, std::move(job));
}

void WebViewDownloads::OnTransferEnded(Job& ended) {
  auto found = jobs_.find(ended.request.url);
  if (found == jobs_.end() || found->second.get() != &ended) {
    return;
  }
  std::shared_ptr<Job> job = found->second;
  guint64 received = webkit_download_get_received_data_length(job->download);
  job->ReleaseDownload();
  EmitProgress(*job, received);
  if (!job->failure && job->total && received != *job->total) {
    job->failure = DownloadFailedText("the connection closed after " + std::to_string(received) +
                                      " of " + HumanBytes(*job->total));
  }
  if (job->failure) {
    DiscardDownload(job->target);
    Finish(job, Reply::Failure(*job->failure));
    return;
  }
  RunTask(
      [job] {
        Result<DownloadedFile> kept = KeepVerifiedDownload(job->target, job->request.sha256);
        if (!kept.ok()) {
          return Reply::Failure(kept.error().message);
        }
        const DownloadedFile& file = kept.value();
        job->kept_path = file.path;
        return Reply::Json(DownloadResultJson(file.path, file.bytes, file.sha256));
      },
      [job](const Reply& reply) {
        if (job->cancelled && reply.ok) {
          // Cancelled while it was being verified: the user no longer wants it.
          g_unlink(job->kept_path.c_str());
          if (job->owner != nullptr) {
            job->owner->Finish(job, Reply::Failure(std::string(kDownloadCancelledText)));
          }
          return;
        }
        if (job->owner != nullptr) {
          job->owner->Finish(job, reply);
        }
      });
}

void WebViewDownloads::Cancel(const std::string& url) {
  auto found = jobs_.find(url);
  if (found == jobs_.end()) {
    return;
  }
  Job& job = *found->second;
  job.cancelled = true;
  if (job.download != nullptr) {
    webkit_download_cancel(job.download);
  }
}

void WebViewDownloads::EmitProgress(const Job& job, guint64 received) const {
  if (view_ == nullptr) {
    return;
  }
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !IsPageOriginUrl(uri)) {
    return;
  }
  std::string script = "(function(b){if(b)b.events.emit(\"download-progress\"," +
                       DownloadProgressJson(job.request.url, received, job.total) +
                       ");})(window.__HOST_BRIDGE__);";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): by value on purpose.
void WebViewDownloads::Finish(std::shared_ptr<Job> job, Reply reply) {
  // `job` is held by value: the table may hold the last other reference.
  jobs_.erase(job->request.url);
  job->owner = nullptr;
  job->done(std::move(reply));
}

}  // namespace av::gtk
