#include "shell/gtk/http_transfer.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/bridge_contract.h"
#include "core/download_progress.h"
#include "core/download_request.h"
#include "core/sha256_stream.h"
#include "core/transfer_policy.h"

namespace av::gtk {
namespace {

// Bytes are hashed in chunks of this size, beside the transfer.
constexpr std::size_t kHashChunkBytes = std::size_t{1} << 20;
// Each read takes at most this much, and is written to the file at once:
// while the bytes are still in the CPU's cache. Reads of a whole chunk (libsoup
// hands over ~700 KB at a time) left them in memory between the copy out of
// the socket and the copy into the file, which cost the transfer about half as
// much CPU time again as the whole of curl's.
constexpr std::size_t kReadBytes = std::size_t{64} << 10;
// A server that sends nothing for this long has dropped the transfer.
constexpr guint kIoTimeoutSeconds = 30;
// A server that keeps answering with another version of the file while
// being resumed is given up on after this many fresh starts.
constexpr int kMaxRestarts = 3;

std::string HumanBytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// A libsoup session of this thread, with its own main context, so that
// nothing it does touches the main thread's. No content decoder: the
// transfer decodes itself, to count and hash the decoded bytes.
class ThreadSession {
 public:
  ThreadSession() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
    session_ = soup_session_new_with_options("timeout", kIoTimeoutSeconds, "idle-timeout",
                                             kIoTimeoutSeconds, nullptr);
    soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
  }
  ~ThreadSession() {
    g_object_unref(session_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ThreadSession(const ThreadSession&) = delete;
  ThreadSession& operator=(const ThreadSession&) = delete;
  SoupSession* get() const { return session_; }

 private:
  GMainContext* context_;
  SoupSession* session_ = nullptr;
};

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// How one request and its body ended.
struct Step {
  enum class Kind { kComplete, kDropped, kFailed, kStopped, kRestart };
  Kind kind = Kind::kComplete;
  std::string text;  // kFailed: the whole text; kDropped: the reason
};

Step Failed(std::string text) { return {Step::Kind::kFailed, std::move(text)}; }

class Transfer {
 public:
  Transfer(const TransferPlan& plan, PartFile& part, TransferStop& stop,
           const TransferProgress& progress)
      : plan_(plan), part_(part), stop_(stop), progress_(progress) {}

  TransferOutcome Run();

 private:
  struct Response {
    Ref<SoupMessage> message;
    Ref<GInputStream> body;
  };
  Step Open(bool ranged, Response& response);
  Step Attempt();
  Step ReadBody(GInputStream* body);
  Status StartOver();
  Status LoadPrefix(std::uint64_t bytes);
  void FlushHash();
  void Report(bool waiting, bool now);
  Step Interrupted(GError* error);
  std::string TooLarge() const;

  const TransferPlan& plan_;
  PartFile& part_;
  TransferStop& stop_;
  const TransferProgress& progress_;
  ThreadSession session_;
  Sha256Pipeline hash_;
  // Bytes read and written but not yet hashed: the first pending_used_ of
  // pending_, which keeps its full size so that it is never cleared again.
  std::vector<unsigned char> pending_;
  std::size_t pending_used_ = 0;
  ProgressThrottle throttle_;
  std::uint64_t offset_ = 0;  // bytes in the file, all hashed or pending
  std::optional<std::uint64_t> total_;
  std::string validator_;
  bool encoded_ = false;  // the last answer was compressed: no byte ranges
};

Step Transfer::Interrupted(GError* error) {
  if (stop_.stopped()) {
    return {Step::Kind::kStopped, {}};
  }
  return {Step::Kind::kDropped, error != nullptr ? error->message : "the connection failed"};
}

std::string Transfer::TooLarge() const {
  if (plan_.byte_limit < kMaxDownloadBytes) {
    return DownloadFailedText("the file is larger than the expected " +
                              HumanBytes(plan_.byte_limit));
  }
  return DownloadFailedText("the file is larger than 4 GiB");
}

void Transfer::Report(bool waiting, bool now) {
  if (now || throttle_.Allow(ProgressThrottle::Clock::now())) {
    progress_(offset_, total_, waiting);
  }
}

void Transfer::FlushHash() {
  if (pending_used_ > 0) {
    hash_.Feed(std::move(pending_), pending_used_);
    pending_ = hash_.TakeBuffer();
  }
  pending_used_ = 0;
  if (pending_.size() < kHashChunkBytes) {
    pending_.resize(kHashChunkBytes);
  }
}

Status Transfer::StartOver() {
  pending_used_ = 0;
  hash_.Reset();
  offset_ = 0;
  return part_.TruncateTo(0);
}

Status Transfer::LoadPrefix(std::uint64_t bytes) {
  if (Status cut = part_.TruncateTo(bytes); !cut.ok()) {
    return cut;
  }
  // The bytes on disk are hashed again from the file itself, not trusted
  // from any earlier run.
  Status read = part_.ReadPrefix(bytes, [this](const unsigned char* data, std::size_t size) {
    hash_.Feed(std::vector<unsigned char>(data, data + size), size);
  });
  offset_ = read.ok() ? bytes : 0;
  return read;
}

Step Transfer::Open(bool ranged, Response& response) {
  std::string url = plan_.url;
  for (int hop = 0;; ++hop) {
    Ref<SoupMessage> message(soup_message_new("GET", url.c_str()));
    if (message == nullptr) {
      return Failed(DownloadFailedText("cannot request " + url));
    }
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    // The bytes on the wire are the file's own, so that a dropped transfer
    // can resume by byte range.
    soup_message_headers_replace(headers, "Accept-Encoding", "identity");
    if (ranged) {
      soup_message_headers_replace(headers, "Range",
                                   ("bytes=" + std::to_string(offset_) + "-").c_str());
      if (!validator_.empty()) {
        soup_message_headers_replace(headers, "If-Range", validator_.c_str());
      }
    }
    GError* error = nullptr;
    Ref<GInputStream> body(
        soup_session_send(session_.get(), message.get(), stop_.cancellable(), &error));
    if (body == nullptr) {
      Step step = Interrupted(error);
      g_clear_error(&error);
      return step;
    }
    guint status = soup_message_get_status(message.get());
    bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!redirect) {
      response = Response{std::move(message), std::move(body)};
      return {};
    }
    const char* location =
        soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
    g_input_stream_close(body.get(), nullptr, nullptr);
    if (hop == kMaxRedirects) {
      return Failed(DownloadFailedText(kTooManyRedirectsReason));
    }
    Result<std::string> next = NextHop(plan_.url, url, location != nullptr ? location : "");
    if (!next.ok()) {
      return Failed(next.error().message);
    }
    url = next.value();
  }
}

Step Transfer::Attempt() {
  bool ranged = offset_ > 0;
  Response response;
  if (Step opened = Open(ranged, response); opened.kind != Step::Kind::kComplete) {
    return opened;
  }
  guint status = soup_message_get_status(response.message.get());
  SoupMessageHeaders* headers = soup_message_get_response_headers(response.message.get());
  auto header = [headers](const char* name) {
    const char* value = soup_message_headers_get_one(headers, name);
    return std::string(value != nullptr ? value : "");
  };
  if (ranged) {
    ResumeAnswer answer = JudgeResumeAnswer(status, header("Content-Range"), offset_, validator_,
                                            header("ETag"), header("Last-Modified"));
    if (answer == ResumeAnswer::kRefuse && status != 416) {
      return Failed(DownloadFailedText("HTTP status " + std::to_string(status)));
    }
    if (answer != ResumeAnswer::kContinue && status != 200) {
      return {Step::Kind::kRestart, {}};
    }
    if (answer == ResumeAnswer::kRestart) {
      if (Status over = StartOver(); !over.ok()) {
        return Failed(over.error().message);
      }
    }
  } else if (status != 200) {
    return Failed(DownloadFailedText("HTTP status " + std::to_string(status)));
  }
  if (status == 200) {
    validator_ = ResumeValidator(header("ETag"), header("Last-Modified"));
  }

  std::string encoding = header("Content-Encoding");
  GInputStream* body = response.body.get();
  Ref<GInputStream> decoded;
  encoded_ = !encoding.empty() && g_ascii_strcasecmp(encoding.c_str(), "identity") != 0;
  if (encoded_) {
    GZlibCompressorFormat format;
    if (g_ascii_strcasecmp(encoding.c_str(), "gzip") == 0 ||
        g_ascii_strcasecmp(encoding.c_str(), "x-gzip") == 0) {
      format = G_ZLIB_COMPRESSOR_FORMAT_GZIP;
    } else if (g_ascii_strcasecmp(encoding.c_str(), "deflate") == 0) {
      format = G_ZLIB_COMPRESSOR_FORMAT_ZLIB;
    } else {
      return Failed(
          DownloadFailedText("the server sent an unsupported encoding " + encoding.substr(0, 40)));
    }
    Ref<GZlibDecompressor> decompressor(g_zlib_decompressor_new(format));
    decoded.reset(g_converter_input_stream_new(body, G_CONVERTER(decompressor.get())));
    body = decoded.get();
    // A compressed length says nothing of the file's: only the catalogue's.
    total_ = plan_.expected_size;
  } else if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    total_ = offset_ + static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  } else {
    total_ = plan_.expected_size;
  }
  if (total_ && *total_ > plan_.byte_limit) {
    return Failed(TooLarge());
  }
  Report(/*waiting=*/false, /*now=*/true);
  return ReadBody(body);
}

Step Transfer::ReadBody(GInputStream* body) {
  FlushHash();
  for (;;) {
    std::size_t used = pending_used_;
    GError* error = nullptr;
    gssize got = g_input_stream_read(body, pending_.data() + used,
                                     std::min(kHashChunkBytes - used, kReadBytes),
                                     stop_.cancellable(), &error);
    if (got < 0) {
      Step step = Interrupted(error);
      g_clear_error(&error);
      FlushHash();
      return step;
    }
    if (got == 0) {
      break;
    }
    if (offset_ + static_cast<std::uint64_t>(got) > plan_.byte_limit) {
      return Failed(TooLarge());
    }
    if (Status written = part_.Write(pending_.data() + used, static_cast<std::size_t>(got));
        !written.ok()) {
      return Failed(written.error().message);
    }
    offset_ += static_cast<std::uint64_t>(got);
    pending_used_ += static_cast<std::size_t>(got);
    if (pending_used_ == kHashChunkBytes) {
      FlushHash();
    }
    Report(/*waiting=*/false, /*now=*/false);
  }
  FlushHash();
  if (total_ && offset_ < *total_) {
    return {Step::Kind::kDropped, "the connection closed after " + std::to_string(offset_) +
                                      " of " + HumanBytes(*total_)};
  }
  if (total_ && offset_ > *total_) {
    return Failed(DownloadFailedText("the server sent more than the " + HumanBytes(*total_) +
                                     " it announced"));
  }
  return {};
}

TransferOutcome Transfer::Run() {
  TransferOutcome outcome;
  Status ready = plan_.resume_from > 0 ? LoadPrefix(plan_.resume_from) : part_.TruncateTo(0);
  validator_ = plan_.resume_from > 0 ? plan_.validator : "";
  if (!ready.ok()) {
    outcome.status = ready.error();
    return outcome;
  }
  std::size_t retries = 0;
  int restarts = 0;
  for (;;) {
    Step step = Attempt();
    outcome.bytes = offset_;
    outcome.total = total_;
    outcome.validator = validator_;
    switch (step.kind) {
      case Step::Kind::kComplete:
        outcome.sha256 = hash_.FinishHex();
        Report(/*waiting=*/false, /*now=*/true);
        return outcome;
      case Step::Kind::kStopped:
        outcome.stopped = true;
        outcome.status = Error{std::string(contract::kDownloadCancelledText)};
        return outcome;
      case Step::Kind::kFailed:
        outcome.status = Error{step.text};
        return outcome;
      case Step::Kind::kRestart:
        if (++restarts > kMaxRestarts) {
          outcome.status = Error{DownloadFailedText("the file kept changing while downloading")};
          return outcome;
        }
        if (Status over = StartOver(); !over.ok()) {
          outcome.status = over.error();
          return outcome;
        }
        continue;
      case Step::Kind::kDropped:
        break;
    }
    // Dropped. With nothing received there is nothing to resume: the
    // address does not work, and the user hears so at once.
    if (offset_ == 0 && retries == 0) {
      outcome.status = Error{DownloadFailedText(step.text)};
      return outcome;
    }
    if (encoded_) {
      // Byte ranges of a compressed answer are not the file's.
      if (Status over = StartOver(); !over.ok()) {
        outcome.status = over.error();
        return outcome;
      }
    }
    if (retries == std::size(kRetryDelays)) {
      outcome.status = Error{DownloadFailedText(step.text)};
      outcome.resumable = offset_ > 0;
      outcome.bytes = offset_;
      return outcome;
    }
    Report(/*waiting=*/true, /*now=*/true);
    if (stop_.Wait(kRetryDelays[retries++])) {
      outcome.stopped = true;
      outcome.status = Error{std::string(contract::kDownloadCancelledText)};
      return outcome;
    }
  }
}

}  // namespace

void TransferStop::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  g_cancellable_cancel(cancellable_);
  woken_.notify_all();
}

bool TransferStop::Wait(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return woken_.wait_for(lock, delay, [this] { return stopped_.load(); });
}

TransferOutcome RunTransfer(const TransferPlan& plan, PartFile& part, TransferStop& stop,
                            const TransferProgress& progress) {
  Transfer transfer(plan, part, stop, progress);
  return transfer.Run();
}

}  // namespace av::gtk
