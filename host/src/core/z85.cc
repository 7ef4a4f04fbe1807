/*
 * Converts between bytes and Z85 text, one group of 4 bytes or 5 characters at a time. Encoding
 * reads digits out of kAlphabet; decoding and IsZ85Text() look characters up in kDigits, the
 * reverse table built from it at compile time. Both directions check the total length first, so
 * the loops can read whole groups without further bounds checks.
 */
#include "core/z85.h"

#include <array>

namespace av {
namespace {

// A character's position is its digit value, so the order must not change: "0" is 0, "a" is 10,
// "A" is 36 and "#" is 84.
constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

// Maps a character to its digit, or -1 outside the alphabet.
constexpr std::array<int, 256> MakeDigitTable() {
  std::array<int, 256> table{};
  for (int& entry : table) {
    entry = -1;
  }
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}
constexpr std::array<int, 256> kDigits = MakeDigitTable();

}  // namespace

Result<std::string> Z85Encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) {
    return Error{"Z85 input of " + std::to_string(bytes.size()) + " bytes is not a multiple of 4"};
  }
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t group = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char chunk[5];
    // Division yields the lowest digit first, so the chunk is filled from its end. The bytes 86 4F
    // D2 6F become "Hello".
    for (int d = 4; d >= 0; --d) {
      chunk[d] = kAlphabet[group % 85];
      group /= 85;
    }
    text.append(chunk, 5);
  }
  return text;
}

Result<std::vector<std::uint8_t>> Z85Decode(std::string_view text) {
  if (text.size() % 5 != 0) {
    return Error{"Z85 text of " + std::to_string(text.size()) +
                 " characters is not a multiple of 5"};
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // 64 bits, because five digits reach 85^5 - 1 = 4,437,053,124, which is more than 32 bits
    // hold; a 32-bit value would wrap and slip past the range check below.
    std::uint64_t group = 0;
    for (std::size_t d = 0; d < 5; ++d) {
      // The cast keeps a byte above 127 from becoming a negative index where char is signed.
      int digit = kDigits[static_cast<unsigned char>(text[i + d])];
      if (digit < 0) {
        return Error{"Z85 text has a character outside the alphabet at offset " +
                     std::to_string(i + d)};
      }
      group = group * 85 + static_cast<std::uint64_t>(digit);
    }
    if (group > 0xFFFFFFFFu) {
      return Error{"Z85 group at offset " + std::to_string(i) + " exceeds 32 bits"};
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<std::uint8_t>(group >> shift));
    }
  }
  return bytes;
}

// Looks at characters only, not at the length or the group range: "abc" and an empty text pass,
// though Z85Decode() refuses "abc".
bool IsZ85Text(std::string_view text) {
  for (char c : text) {
    if (kDigits[static_cast<unsigned char>(c)] < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace av
