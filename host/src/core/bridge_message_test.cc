/*
 * Feeds texts to ParseBridgeMessage and checks the parsed members or the wording of the refusal.
 * Size and depth are tried both at the limit and past it, so a limit that moves by one fails here.
 * NestedMessage builds the deep texts.
 */
#include "core/bridge_message.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(BridgeMessageTest, ParsesAWellFormedMessage) {
  // The extra member "id" shows that unknown members do not make a message malformed.
  Result<BridgeMessage> message = ParseBridgeMessage(
      R"({"key":"k","cmd":"opener.open_url","args":{"url":"https://a.b"},"id":7})");
  ASSERT_TRUE(message.ok()) << message.error().message;
  EXPECT_EQ(message.value().key, "k");
  EXPECT_EQ(message.value().cmd, "opener.open_url");
  EXPECT_EQ(message.value().args["url"], "https://a.b");
}

struct MalformedCase {
  std::string text;
  const char* says;  // part of the error text
};

TEST(BridgeMessageTest, NamesWhatIsMalformedWithoutQuotingIt) {
  const MalformedCase kCases[] = {
      {"", "not valid JSON"},
      {"{", "not valid JSON"},
      {"{\"key\":\"\xff\"}", "not valid JSON"},  // not UTF-8
      {"[1,2]", "not an object"},
      {"\"SECRETKEY\"", "not an object"},
      {"null", "not an object"},
      {R"({"cmd":"app_info","args":{}})", "member \"key\" is missing"},
      {R"({"key":"SECRETKEY","args":{}})", "member \"cmd\" is missing"},
      {R"({"key":"SECRETKEY","cmd":"app_info"})", "member \"args\" is missing"},
      {R"({"key":7,"cmd":"app_info","args":{}})", "member \"key\" is not a string"},
      {R"({"key":"SECRETKEY","cmd":null,"args":{}})", "member \"cmd\" is not a string"},
      {R"({"key":"SECRETKEY","cmd":"app_info","args":[]})", "member \"args\" is not an object"},
      {R"({"key":"SECRETKEY","cmd":"app_info","args":"{}"})", "member \"args\" is not an object"},
  };
  for (const MalformedCase& c : kCases) {
    Result<BridgeMessage> message = ParseBridgeMessage(c.text);
    ASSERT_FALSE(message.ok()) << c.text;
    EXPECT_NE(message.error().message.find(c.says), std::string::npos)
        << c.text << " -> " << message.error().message;
    // Several rows put SECRETKEY into the message; finding it in an error would mean that the
    // input is quoted.
    EXPECT_EQ(message.error().message.find("SECRETKEY"), std::string::npos);
  }
}

TEST(BridgeMessageTest, RefusesHugePayloadsBeforeParsing) {
  std::string padding(kMaxBridgeMessageBytes, 'x');
  // The padding alone uses up the whole limit, so the JSON around it takes the text over.
  std::string huge = R"({"key":"k","cmd":"app_info","args":{"pad":")" + padding + "\"}}";
  Result<BridgeMessage> message = ParseBridgeMessage(huge);
  ASSERT_FALSE(message.ok());
  EXPECT_NE(message.error().message.find("exceeds the limit"), std::string::npos);

  std::string just_fits = R"({"key":"k","cmd":"app_info","args":{"pad":")";
  // The 3 leaves room for the closing quote and two braces, so opening, padding and ending add up
  // to exactly kMaxBridgeMessageBytes.
  just_fits += std::string(kMaxBridgeMessageBytes - just_fits.size() - 3, 'x') + "\"}}";
  ASSERT_EQ(just_fits.size(), kMaxBridgeMessageBytes);
  EXPECT_TRUE(ParseBridgeMessage(just_fits).ok());
}

// A message nested `levels` deep in all, the outer object and args included.
std::string NestedMessage(int levels, char open = '[', const std::string& inside = "1") {
  std::string message = R"({"key":"k","cmd":"app_info","args":{"a":)";
  std::string closing;
  // Starts at 2 because the outer object and args are already two levels: for 64 levels the loop
  // adds 62 brackets, for 65 it adds 63.
  for (int i = 2; i < levels; ++i) {
    message += open == '[' ? "[" : "{\"a\":";
    closing += open == '[' ? ']' : '}';
  }
  message += inside;
  message += closing;
  message += "}}";
  return message;
}

TEST(BridgeMessageTest, RefusesMessagesNestedDeeperThanTheLimit) {
  EXPECT_TRUE(ParseBridgeMessage(NestedMessage(kMaxBridgeMessageDepth)).ok());
  EXPECT_TRUE(ParseBridgeMessage(NestedMessage(kMaxBridgeMessageDepth, '{')).ok());
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  std::string brackets_in_text = "\"\\\"" + std::string(500, '[') + "\"";  // "\"[[[…"
  // Counting the 500 brackets would break the limit, and so would taking the escaped quote before
  // them for the end of the string.
  EXPECT_TRUE(
      ParseBridgeMessage(NestedMessage(kMaxBridgeMessageDepth, '[', brackets_in_text)).ok());

  const std::string kTooDeep[] = {
      NestedMessage(kMaxBridgeMessageDepth + 1),
      NestedMessage(kMaxBridgeMessageDepth + 1, '{'),
      // An id about 90,000 arrays deep once overflowed the stack when echoed.
      NestedMessage(90000),
      std::string(500000, '['),
  };
  for (const std::string& text : kTooDeep) {
    Result<BridgeMessage> message = ParseBridgeMessage(text);
    ASSERT_FALSE(message.ok());
    // 90000 levels take about 180 KB and the bare brackets 500000 bytes, both below the size
    // limit, so it is the depth scan that refuses them. The bare brackets are not valid JSON
    // either, so this text also shows that the scan comes before the parser.
    EXPECT_EQ(message.error().message, "message is nested deeper than 64 levels");
  }
}

}  // namespace
}  // namespace av
