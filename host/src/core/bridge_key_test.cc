/*
 * Checks generated keys through their text: its Z85 form and decoded length, that two draws
 * differ, and that Matches accepts nothing but the exact text.
 */
#include "core/bridge_key.h"

#include <gtest/gtest.h>

#include "core/z85.h"

namespace av {
namespace {

TEST(BridgeKeyTest, IsTwentyZ85CharactersOfSixteenBytes) {
  Result<BridgeKey> key = BridgeKey::Generate();
  ASSERT_TRUE(key.ok()) << key.error().message;
  const std::string& text = key.value().text();
  EXPECT_EQ(text.size(), kBridgeKeyLength);
  EXPECT_TRUE(IsZ85Text(text)) << text;
  Result<std::vector<std::uint8_t>> bytes = Z85Decode(text);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value().size(), kBridgeKeyBytes);
}

TEST(BridgeKeyTest, TwoKeysDiffer) {
  BridgeKey first = BridgeKey::GenerateOrDie();
  BridgeKey second = BridgeKey::GenerateOrDie();
  // Two random 16-byte draws agree once in 2^128, so equal texts mean the bytes are not random.
  EXPECT_NE(first.text(), second.text());
}

TEST(BridgeKeyTest, MatchesOnlyItsOwnText) {
  BridgeKey key = BridgeKey::GenerateOrDie();
  const std::string& text = key.text();
  EXPECT_TRUE(key.Matches(text));
  std::string last_changed = text;
  // Always changes the text: a key ending in "a" gets "b", any other gets "a". Matches must read
  // to the last character to notice.
  last_changed.back() = last_changed.back() == 'a' ? 'b' : 'a';
  const std::string kOthers[] = {"", text.substr(0, 19), text + "0", last_changed,
                                 BridgeKey::GenerateOrDie().text()};
  for (const std::string& other : kOthers) {
    EXPECT_FALSE(key.Matches(other)) << other;
  }
}

}  // namespace
}  // namespace av
