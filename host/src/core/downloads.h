// The host's downloads for one window, as the bridge router sees them. The
// desktop backend implements it with transfers of its own, beside the web
// engine (shell/gtk/web_view_downloads.h).
#pragma once

#include <functional>
#include <string>

#include "core/command_reply.h"
#include "core/download_request.h"

namespace av {

class Downloads {
 public:
  virtual ~Downloads() = default;

  // Starts `request` and calls `done` exactly once, later, on the main
  // thread: with DownloadResultJson() once the file is complete, verified and
  // in place, or with the failure text. A second start for an address that
  // is still downloading fails with "Download failed: already downloading".
  // Main thread.
  virtual void Start(DownloadRequest request, std::function<void(Reply)> done) = 0;

  // Cancels the running download of `url`, whose start then fails with
  // "Download cancelled". Nothing happens when `url` is not downloading.
  // Main thread.
  virtual void Cancel(const std::string& url) = 0;

  // What download.list answers: DownloadListJson() of the remembered
  // downloads whose files are still in place. Main thread.
  virtual Reply List() = 0;
};

}  // namespace av
