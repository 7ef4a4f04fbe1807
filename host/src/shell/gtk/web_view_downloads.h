// The download family for one web view. The host owns each transfer
// (shell/gtk/http_transfer.h): every redirect hop, the file descriptor and
// the hash are its own, and what was verified or left unfinished is
// remembered across restarts.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/download_records.h"
#include "core/downloads.h"

namespace av::gtk {

// Each download goes to a reserved "<name>.part" in the user's download
// folder (or resumes the one an interrupted download left), reports
// "download-progress" events to the view's page (only while it is on the
// host's page origin), and is moved to its name only when the SHA-256 of its
// bytes matches. When the window is not active as a download ends, a desktop
// notification says so. Main thread only.
class WebViewDownloads final : public Downloads {
 public:
  // Keeps a weak pointer to `view`. `records` is the record file shared by
  // the process.
  WebViewDownloads(WebKitWebView* view, std::shared_ptr<DownloadRecordFile> records);
  // Stops what is still running and waits for it; their ".part" files are
  // removed and their answers never given (the page is gone).
  ~WebViewDownloads() override;
  WebViewDownloads(const WebViewDownloads&) = delete;
  WebViewDownloads& operator=(const WebViewDownloads&) = delete;

  void Start(DownloadRequest request, std::function<void(Reply)> done) override;
  void Cancel(const std::string& url) override;
  Reply List() override;

  struct Job;
  // Sends one download-progress event of `job` to the page.
  void EmitProgressFor(const Job& job, std::uint64_t received, std::optional<std::uint64_t> total,
                       bool reconnecting) const;

  // The record file of this user: $XDG_STATE_HOME/<program name>/downloads.json.
  static std::shared_ptr<DownloadRecordFile> UserRecords();

 private:
  void Finish(const std::shared_ptr<Job>& job, Reply reply);
  void Notify(const Job& job, const Reply& reply) const;

  WebKitWebView* view_ = nullptr;
  std::shared_ptr<DownloadRecordFile> records_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;  // by address
};

}  // namespace av::gtk
