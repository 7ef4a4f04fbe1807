/*
 * Computes SHA-256 digests as lowercase hex, either on the caller's thread or on a worker thread
 * behind a bounded queue. In the pipeline, Feed hands over chunks, Run hashes them in order, and
 * used buffers come back through TakeBuffer. One condition variable serves the worker and the
 * threads waiting on it, which is why notify_all is used.
 */
#include "core/sha256_stream.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace av {

struct Sha256Stream::Context {
  EVP_MD_CTX* md = nullptr;
  Context() : md(EVP_MD_CTX_new()) {}
  ~Context() { EVP_MD_CTX_free(md); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) { Reset(); }
Sha256Stream::~Sha256Stream() = default;
Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;

void Sha256Stream::Reset() {
  // Only a broken crypto library fails here; no digest could be trusted then.
  if (context_->md == nullptr || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) {
    std::abort();
  }
  bytes_ = 0;
}

void Sha256Stream::Update(const void* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  if (EVP_DigestUpdate(context_->md, data, size) != 1) {
    std::abort();
  }
  bytes_ += size;
}

std::string Sha256Stream::FinishHex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->md, digest.data(), &length) != 1) {
    std::abort();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{length} * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0f];
  }
  // A finished context takes no more data until it is initialised again, so the stream is made
  // ready for the next digest here.
  Reset();
  return hex;
}

Sha256Pipeline::Sha256Pipeline(std::size_t max_queued)
    : max_queued_(max_queued == 0 ? 1 : max_queued), thread_([this] { Run(); }) {}

Sha256Pipeline::~Sha256Pipeline() {
  {
    // Chunks still queued are dropped; one already being hashed is finished before join returns.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void Sha256Pipeline::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    Chunk chunk = std::move(queue_.front());
    queue_.pop_front();
    // Set before the lock is released: the queue may now be empty while its last chunk is still
    // being hashed, and WaitIdle must not take that for idle.
    busy_ = true;
    lock.unlock();
    stream_.Update(chunk.bytes.data(), chunk.size);
    lock.lock();
    busy_ = false;
    if (spare_.size() < max_queued_) {
      spare_.push_back(std::move(chunk.bytes));
    }
    changed_.notify_all();
  }
}

void Sha256Pipeline::Feed(std::vector<unsigned char> chunk, std::size_t size) {
  size = std::min(size, chunk.size());
  if (size == 0) {
    return;
  }
  fed_ += size;
  std::unique_lock lock(mutex_);
  // Blocks the caller while the queue is full, which bounds memory when feeding outruns hashing.
  changed_.wait(lock, [this] { return queue_.size() < max_queued_; });
  queue_.push_back(Chunk{std::move(chunk), size});
  changed_.notify_all();
}

std::vector<unsigned char> Sha256Pipeline::TakeBuffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) {
    return {};
  }
  std::vector<unsigned char> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void Sha256Pipeline::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::string Sha256Pipeline::FinishHex() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  fed_ = 0;
  // Holding the lock with nothing queued or in progress keeps the worker off stream_.
  return stream_.FinishHex();
}

void Sha256Pipeline::Reset() {
  std::unique_lock lock(mutex_);
  queue_.clear();
  WaitIdle(lock);
  stream_.Reset();
  fed_ = 0;
}

}  // namespace av
