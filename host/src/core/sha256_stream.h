// SHA-256 fed as bytes arrive, with OpenSSL's implementation, which uses the
// CPU's SHA extensions where it has them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace av {

// One digest in progress. Not thread-safe; movable.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(Sha256Stream&&) noexcept;
  Sha256Stream& operator=(Sha256Stream&&) noexcept;
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest of everything fed so far, as 64 lower-case hexadecimal digits.
  // The stream starts over afterwards.
  std::string FinishHex();
  // Starts over, as if new.
  void Reset();
  std::uint64_t bytes() const { return bytes_; }

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  std::uint64_t bytes_ = 0;
};

// A Sha256Stream on a thread of its own, so that hashing runs beside the
// work that produces the bytes. Chunks queue up to a bound; Feed() waits
// while the queue is full, so memory stays flat however fast bytes come.
// All members are called from one producer thread.
class Sha256Pipeline {
 public:
  // At most `max_queued` chunks wait at once.
  explicit Sha256Pipeline(std::size_t max_queued = 8);
  // Stops the thread; anything still queued is dropped.
  ~Sha256Pipeline();
  Sha256Pipeline(const Sha256Pipeline&) = delete;
  Sha256Pipeline& operator=(const Sha256Pipeline&) = delete;

  // Queues the first `size` bytes of `chunk` (moved from; `size` at most its
  // size); nothing is queued for none.
  void Feed(std::vector<unsigned char> chunk, std::size_t size);
  // A buffer to fill next: one the thread is done with when there is one,
  // as it was (its size kept, its bytes stale, so that it need not be
  // cleared again), else an empty one.
  std::vector<unsigned char> TakeBuffer();
  // Waits until every queued chunk is hashed and returns the digest of all
  // bytes fed since the last Reset(), as lower-case hexadecimal.
  std::string FinishHex();
  // Drops what is queued and starts over from no bytes.
  void Reset();
  // Bytes fed since the last Reset().
  std::uint64_t bytes() const { return fed_; }

 private:
  void Run();
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  struct Chunk {
    std::vector<unsigned char> bytes;
    std::size_t size = 0;
  };
  std::deque<Chunk> queue_;
  std::vector<std::vector<unsigned char>> spare_;
  Sha256Stream stream_;  // touched by the thread while busy_, else under mutex_
  std::size_t max_queued_;
  std::uint64_t fed_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace av
