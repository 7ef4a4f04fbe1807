/*
 * Keeps a bounded first-in, first-out queue of script message replies, owning one reference to
 * each from Hold() until eviction or destruction.
 */
#include "shell/gtk/bridge_held_replies.h"

namespace av::gtk {

HeldReplies::~HeldReplies() {
  for (WebKitScriptMessageReply* reply : replies_) {
    webkit_script_message_reply_unref(reply);
  }
}

void HeldReplies::Hold(WebKitScriptMessageReply* reply) {
  if (replies_.size() == kCapacity) {
    webkit_script_message_reply_unref(replies_.front());
    replies_.pop_front();
  }
  replies_.push_back(webkit_script_message_reply_ref(reply));
}

}  // namespace av::gtk
