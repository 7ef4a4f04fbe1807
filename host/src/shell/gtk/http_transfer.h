// One download's transfer over HTTP, on a thread of its own: libsoup (the
// library under the web engine, so the same proxy and TLS settings apply)
// with every redirect checked, a resumed request after a dropped connection,
// the bytes written to the download's own ".part" descriptor and hashed as
// they arrive.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/download_file.h"
#include "core/result.h"

namespace av::gtk {

// The pauses before the retries of a dropped transfer.
inline constexpr std::chrono::seconds kRetryDelays[] = {
    std::chrono::seconds(1), std::chrono::seconds(4), std::chrono::seconds(15)};

// Lets another thread stop a transfer: its I/O, and any pause before a retry.
// Thread-safe.
class TransferStop {
 public:
  TransferStop() : cancellable_(g_cancellable_new()) {}
  ~TransferStop() { g_object_unref(cancellable_); }
  TransferStop(const TransferStop&) = delete;
  TransferStop& operator=(const TransferStop&) = delete;

  void Stop();
  bool stopped() const { return stopped_; }
  GCancellable* cancellable() const { return cancellable_; }
  // Waits for `delay` or until stopped; true when stopped.
  bool Wait(std::chrono::milliseconds delay);

 private:
  GCancellable* cancellable_;
  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  std::condition_variable woken_;
};

struct TransferPlan {
  std::string url;
  std::uint64_t byte_limit = 0;                // more bytes than this fail
  std::optional<std::uint64_t> expected_size;  // the catalogue's size
  std::uint64_t resume_from = 0;               // bytes of the file to keep
  std::string validator;                       // If-Range for resume_from
};

struct TransferOutcome {
  Status status;           // the failure text for the page when not ok
  bool stopped = false;    // ended by TransferStop
  bool resumable = false;  // failed with bytes on disk that a new try can continue
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> total;
  std::string sha256;     // of the whole file, when ok
  std::string validator;  // for a later If-Range
};

// Called on the transfer thread with the bytes so far, the expected total
// when known, and whether the transfer waits to reconnect.
using TransferProgress =
    std::function<void(std::uint64_t received, std::optional<std::uint64_t> total, bool waiting)>;

// Runs the transfer into `part` and blocks until it ends; call on a thread
// of its own (it makes its own HTTP session there). The file holds exactly
// the bytes counted in the outcome. Never throws.
TransferOutcome RunTransfer(const TransferPlan& plan, PartFile& part, TransferStop& stop,
                            const TransferProgress& progress);

}  // namespace av::gtk
