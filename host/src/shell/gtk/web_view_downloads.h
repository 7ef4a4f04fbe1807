// The download family for one web view, on WebKit's own download machinery,
// so that the view's proxy and TLS settings apply to it.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/downloads.h"

namespace av::gtk {

// Whether `download` is one the host started for download.start. Anything
// that refuses downloads the page or the web engine start on their own must
// let these through; the mark is set before the web context's
// "download-started" is emitted for them. Main thread.
bool IsHostStartedDownload(WebKitDownload* download);

// Each download goes to a reserved "<name>.part" in the user's download
// folder, reports "download-progress" events to the view's page (only while
// it is on the host's page origin), is hashed off the main thread once
// complete and moved to its name only when the digest matches. Main thread
// only.
class WebViewDownloads final : public Downloads {
 public:
  // Keeps a weak pointer to `view`.
  explicit WebViewDownloads(WebKitWebView* view);
  // Cancels what is still running and removes its ".part" files; their
  // answers are never given (the page is gone).
  ~WebViewDownloads() override;
  WebViewDownloads(const WebViewDownloads&) = delete;
  WebViewDownloads& operator=(const WebViewDownloads&) = delete;

  void Start(DownloadRequest request, std::function<void(Reply)> done) override;
  void Cancel(const std::string& url) override;

  struct Job;

 private:
  void EmitProgress(const Job& job, guint64 received) const;
  void OnTransferEnded(Job& ended);
  void Finish(std::shared_ptr<Job> job, Reply reply);

  WebKitWebView* view_ = nullptr;
  std::map<std::string, std::shared_ptr<Job>> jobs_;  // by address
};

}  // namespace av::gtk
