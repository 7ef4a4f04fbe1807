/*
 * Draws entropy, keeps it as Z85 text and compares candidates with that text. Generate returns a
 * failure as an Error, while GenerateOrDie ends the process.
 */
#include "core/bridge_key.h"

#include <array>
#include <cstdint>

#include "core/entropy.h"
#include "core/fatal.h"
#include "core/z85.h"

namespace av {

Result<BridgeKey> BridgeKey::Generate() {
  std::array<std::uint8_t, kBridgeKeyBytes> bytes{};
  Status filled = FillFromEntropy(bytes);
  if (!filled.ok()) {
    return Error{"failed to request " + std::to_string(kBridgeKeyBytes) +
                 " bytes of entropy: " + filled.error().message};
  }
  Result<std::string> text = Z85Encode(bytes);
  bytes.fill(0);
  if (!text.ok()) {
    return text.error();
  }
  return BridgeKey(std::move(text).value());
}

BridgeKey BridgeKey::GenerateOrDie() {
  Result<BridgeKey> key = Generate();
  if (!key.ok()) {
    Fatal(key.error().message);
  }
  return std::move(key).value();
}

bool BridgeKey::Matches(std::string_view candidate) const {
  // Keys all have the same length, so leaving early here tells nothing about their characters.
  if (candidate.size() != text_.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // XOR is zero only for equal bytes and OR keeps any bit once set, so the loop needs no early
    // exit.
    difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
  }
  return difference == 0;
}

}  // namespace av
