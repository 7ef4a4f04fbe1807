// Replies the host keeps unanswered so that the page's promises stay
// pending: the answer to a dropped bridge message is no answer at all.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <deque>

namespace av::gtk {

// A page can post dropped messages in a loop, so the store is bounded: when
// full, the oldest reply is released (WebKit then resolves that raw reply with
// undefined, which the bridge script ignores, so the page's own promise still
// never settles). Main thread only.
class HeldReplies {
 public:
  static constexpr std::size_t kCapacity = 256;

  HeldReplies() = default;
  ~HeldReplies();
  HeldReplies(const HeldReplies&) = delete;
  HeldReplies& operator=(const HeldReplies&) = delete;

  // Takes a reference to `reply` and keeps it.
  void Hold(WebKitScriptMessageReply* reply);
  std::size_t size() const { return replies_.size(); }

 private:
  std::deque<WebKitScriptMessageReply*> replies_;
};

}  // namespace av::gtk
