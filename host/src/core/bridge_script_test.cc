/*
 * Checks the rendered text itself, without running any JavaScript: first with small made-up
 * templates, then with the compiled one filled with a fresh key. The last test reads the relay and
 * the unfilled template side by side, because the two meet through event names that both have to
 * spell alike.
 */
#include "core/bridge_script.h"

#include <gtest/gtest.h>

namespace av {
namespace {

// Hits may overlap, since each search resumes one character after the last: "$$$" holds "$$"
// twice.
std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The key value carries a quote, a backslash, a newline and the UTF-8 bytes of U+2028, which must
// all come out escaped, while the unknown slot, the lone percent sign and the single dollars pass
// through.
TEST(BridgeScriptTest, FillsEachSlotAsAJsonStringLiteral) {
  std::string out = RenderBridgeScript(
      "e=$$ENCODE$$;o=$$OS$$;s=$$STREAM_COMMAND$$;k=$$KEY$$;k2=$$KEY$$;x=$$OTHER$$;p=100%;d=$x$",
      BridgeScriptFill{.encoder = "JSON.stringify",
                       .os = "linux",
                       .stream_command = "__stream",
                       .key = "a\"b\\c</script>\n\xe2\x80\xa8"});
  EXPECT_EQ(out,
            "e=JSON.stringify;o=\"linux\";s=\"__stream\";"
            "k=\"a\\\"b\\\\c</script>\\n\\u2028\";k2=\"a\\\"b\\\\c</script>\\n\\u2028\";"
            "x=$$OTHER$$;p=100%;d=$x$");
}

// Filling one slot after another would put the key inside the os literal here.
TEST(BridgeScriptTest, FilledValuesAreNeverReadAsSlots) {
  std::string out = RenderBridgeScript(
      "$$OS$$|$$KEY$$", BridgeScriptFill{.encoder = "", .os = "$$KEY$$", .key = "K"});
  EXPECT_EQ(out, "\"$$KEY$$\"|\"K\"");
}

TEST(BridgeScriptTest, BuiltInScriptCarriesTheKeyOnceAndNoSlotIsLeft) {
  BridgeKey key = BridgeKey::GenerateOrDie();
  std::string script = RenderBuiltInBridgeScript(key);
  std::string key_literal = "\"" + key.text() + "\"";
  EXPECT_EQ(Count(script, key.text()), 1u);
  // With the count above, this proves that the key's one occurrence is the quoted literal.
  EXPECT_EQ(Count(script, key_literal), 1u);
  EXPECT_EQ(Count(script, "$$"), 0u);
  EXPECT_NE(script.find("const os = \"linux\";"), std::string::npos);
  EXPECT_NE(script.find("const streamCommand = \"" + std::string(kStreamCommand) + "\";"),
            std::string::npos);
  EXPECT_NE(script.find("__HOST_BRIDGE__"), std::string::npos);
  // The page's world has no handler to post to: only the relay does.
  EXPECT_EQ(script.find("messageHandlers"), std::string::npos);
}

TEST(BridgeScriptTest, TheRelayPostsToTheHandlerAndSharesTheHandOverWithTheBridgeScript) {
  const std::string relay(BridgeRelayScript());
  const std::string script(BridgeScriptTemplate());
  // The closing ";" makes the whole handler name count, not just its beginning.
  EXPECT_NE(relay.find("messageHandlers." + std::string(kBridgeHandlerName) + ";"),
            std::string::npos);
  EXPECT_EQ(Count(relay, "$$"), 0u) << "the relay is injected as it is, and holds no key";
  for (const char* event :
       {"'host-bridge-offer'", "'host-bridge-ask'", "'host-bridge-call'", "'host-bridge-answer'"}) {
    EXPECT_GE(Count(relay, event), 1u) << event;
    EXPECT_GE(Count(script, event), 1u) << event;
  }
}

}  // namespace
}  // namespace av
