/*
 * Tests Z85 in both directions: a known pair of bytes and text, the smallest and largest groups, a
 * round trip over all byte values, and the inputs that must be refused. The reference vector pins
 * the digit and byte order, which a round trip alone would not, since two matching mistakes would
 * cancel out.
 */
#include "core/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace av {
namespace {

TEST(Z85Test, EncodesTheReferenceVector) {
  const std::array<std::uint8_t, 8> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  Result<std::string> text = Z85Encode(bytes);
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value(), "HelloWorld");
}

TEST(Z85Test, DecodesTheReferenceVector) {
  Result<std::vector<std::uint8_t>> bytes = Z85Decode("HelloWorld");
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  EXPECT_EQ(bytes.value(),
            (std::vector<std::uint8_t>{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}));
}

TEST(Z85Test, ExtremeGroupsUseTheAlphabetEnds) {
  // 0 is five lowest digits; 0xFFFFFFFF is the largest value 5 digits hold.
  EXPECT_EQ(Z85Encode(std::vector<std::uint8_t>{0, 0, 0, 0}).value(), "00000");
  // The digits are 82, 23, 54, 12 and 0: 82 * 52,200,625 + 23 * 614,125 + 54 * 7,225 + 12 * 85 + 0
  // = 4,294,967,295.
  EXPECT_EQ(Z85Encode(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}).value(), "%nSc0");
}

// 256 bytes are 64 groups, hence 64 * 5 = 320 characters.
TEST(Z85Test, RoundTripsEveryByteValue) {
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) {
    bytes[i] = static_cast<std::uint8_t>(255 - i);
  }
  Result<std::string> text = Z85Encode(bytes);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value().size(), 320u);
  EXPECT_TRUE(IsZ85Text(text.value()));
  Result<std::vector<std::uint8_t>> back = Z85Decode(text.value());
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back.value(), bytes);
}

TEST(Z85Test, RefusesBadLengthsAndCharacters) {
  EXPECT_FALSE(Z85Encode(std::vector<std::uint8_t>{1, 2, 3}).ok());
  EXPECT_FALSE(Z85Decode("Hello1").ok());  // not a multiple of 5
  EXPECT_FALSE(Z85Decode("Hell\"").ok());  // quote is outside the alphabet
  // Five characters long, so the length check passes and the alphabet check has to refuse it.
  EXPECT_FALSE(Z85Decode("Hell~").ok());
  EXPECT_FALSE(Z85Decode("%nSc1").ok());  // one past 0xFFFFFFFF
  // Zero is a multiple of 4, so empty input is valid.
  EXPECT_TRUE(Z85Encode(std::vector<std::uint8_t>{}).ok());
  EXPECT_FALSE(IsZ85Text("abc def"));
  EXPECT_FALSE(IsZ85Text("abc\\"));
}

}  // namespace
}  // namespace av
