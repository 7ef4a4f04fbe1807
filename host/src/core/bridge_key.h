// The per-process bridge key: 16 entropy bytes as 20 Z85 characters. Every
// bridge message must carry it. The key lives only in memory: it is never
// written to disk, logged or shown.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

inline constexpr std::size_t kBridgeKeyBytes = 16;
inline constexpr std::size_t kBridgeKeyLength = 20;

class BridgeKey {
 public:
  // Draws a fresh key. Errors when the entropy source fails, with the text
  // "failed to request <n> bytes of entropy: <system error>".
  static Result<BridgeKey> Generate();

  // As Generate(), but a failure is fatal (one stderr line, then abort): the
  // host cannot run without a key. Start-up only.
  static BridgeKey GenerateOrDie();

  // The key text, for rendering into the bridge scripts and nowhere else.
  const std::string& text() const { return text_; }

  // Compares in time independent of where the texts first differ, so a page
  // cannot guess the key one character at a time.
  bool Matches(std::string_view candidate) const;

 private:
  explicit BridgeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace av
