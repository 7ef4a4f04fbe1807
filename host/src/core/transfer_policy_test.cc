/*
 * Checks the redirect and resume rules with tables of literal cases, without a network or files.
 * Each loop passes one row to the function under test and prints part of the row on failure, so a
 * new rule usually needs just a new row. Refused redirects are compared by their full error text,
 * which makes both the wording and the address shown part of what is tested.
 */
#include "core/transfer_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

// The fixed start of each refusal; the tests add the address that should follow it.
constexpr char kDisallowed[] = "Download failed: redirected to a disallowed address ";

// A row holds where the download began, the address that answered and the location it sent. The
// first two differ only where an earlier hop has already led elsewhere, which matters because the
// first address decides whether plain http to loopback is open.
TEST(TransferPolicyTest, RedirectsGoOnlyWhereTheFirstAddressMayLead) {
  struct Case {
    const char* first;
    const char* current;
    const char* location;
    const char* next;  // nullptr: refused, with the resolved address shown
    const char* shown;
  };
  const Case kCases[] = {
      // The usual release page handing over to a storage host.
      {"https://arinvesk.dev/r/1", "https://arinvesk.dev/r/1", "https://cdn.example/f?sig=a%2Fb",
       "https://cdn.example/f?sig=a%2Fb", nullptr},
      {"https://a.dev/x/y", "https://a.dev/x/y", "../z.zip", "https://a.dev/z.zip", nullptr},
      {"https://a.dev/x", "https://a.dev/x", "//b.dev/f", "https://b.dev/f", nullptr},
      // Downgrades and other schemes.
      {"https://a.dev/x", "https://a.dev/x", "http://b.dev/f", nullptr, "http://b.dev/f"},
      {"https://a.dev/x", "https://a.dev/x", "http://localhost:4000/f", nullptr,
       "http://localhost:4000/f"},
      {"http://localhost:4000/x", "http://localhost:4000/x", "http://example.org/f", nullptr,
       "http://example.org/f"},
      {"http://localhost:4000/x", "http://localhost:4000/x", "ftp://localhost/a.zip", nullptr,
       "ftp://localhost/a.zip"},
      {"http://localhost:4000/x", "http://localhost:4000/x", "file:///etc/passwd", nullptr,
       "file:///etc/passwd"},
      {"http://localhost:4000/x", "http://localhost:4000/x", "data:,hello", nullptr, "data:,hello"},
      {"https://a.dev/x", "https://a.dev/x", "https://user:pw@b.dev/f", nullptr,
       "https://user:pw@b.dev/f"},
      {"https://a.dev/x", "https://a.dev/x", "", nullptr, ""},
      {"https://a.dev/x", "https://a.dev/x", "https:///nohost", nullptr, "https:///nohost"},
      // An address GLib parses but cannot write back.
      {"http://localhost:4000/x", "http://localhost:4000/x", "p:/..//locaost/azip", nullptr,
       "p:/..//locaost/azip"},
      // Loopback to loopback over plain http, as a local server does.
      {"http://localhost:4000/x", "http://localhost:4000/x", "/files/y",
       "http://localhost:4000/files/y", nullptr},
      {"http://localhost:4000/x", "http://localhost:4000/x", "http://127.0.0.1:5000/y",
       "http://127.0.0.1:5000/y", nullptr},
      {"http://localhost:4000/x", "http://localhost:4000/x", "http://[::1]:5000/y",
       "http://[::1]:5000/y", nullptr},
      {"http://localhost:4000/x", "http://localhost:4000/x", "https://cdn.example/y",
       "https://cdn.example/y", nullptr},
      // Once on https, plain http stays refused even back to loopback.
      {"http://localhost:4000/x", "https://cdn.example/y", "http://localhost:4000/z",
       "http://localhost:4000/z", nullptr},
  };
  for (const Case& c : kCases) {
    Result<std::string> next = NextHop(c.first, c.current, c.location);
    if (c.next != nullptr) {
      ASSERT_TRUE(next.ok()) << c.location << ": " << next.error().message;
      EXPECT_EQ(next.value(), c.next);
    } else {
      ASSERT_FALSE(next.ok()) << c.location << " -> " << next.value();
      // The address shown is the resolved one when resolving worked; for an empty location, or one
      // GLib cannot write back, it is the location as received.
      EXPECT_EQ(next.error().message, std::string(kDisallowed) + c.shown);
    }
  }
}

TEST(TransferPolicyTest, AHostileAddressIsShownCut) {
  // The scheme is refused however long the address is, so the text is certain to reach the cut.
  std::string long_location = "ftp://x/" + std::string(5000, 'a');
  Result<std::string> next = NextHop("https://a.dev/", "https://a.dev/", long_location);
  ASSERT_FALSE(next.ok());
  // The fixed text takes 52 bytes, the address is cut at 300 and the ellipsis adds 3 in UTF-8: 355
  // in all, where the uncut address would give over 5000.
  EXPECT_LT(next.error().message.size(), 400u);
}

// Rows marked false carry zeros that are not compared. The range starting at 4294967296, which is
// 2 to the power 32, would fail if a position were held in 32 bits. In "-5-9/10" the first dash
// stands at the very start, so the first number is empty and the header is refused.
TEST(TransferPolicyTest, ContentRanges) {
  struct Case {
    const char* header;
    bool ok;
    std::uint64_t first, last;
    std::optional<std::uint64_t> total;
  };
  const Case kCases[] = {
      {"bytes 0-99/100", true, 0, 99, 100},
      {"bytes 50-99/*", true, 50, 99, std::nullopt},
      {"bytes 4294967296-4294967297/4294967298", true, 4294967296, 4294967297, 4294967298},
      {"bytes 50-99/99", false, 0, 0, {}},
      {"bytes 99-50/100", false, 0, 0, {}},
      {"bytes */100", false, 0, 0, {}},
      {"bytes -5-9/10", false, 0, 0, {}},
      {"bytes 1-2/+3", false, 0, 0, {}},
      {"items 0-1/2", false, 0, 0, {}},
      {"bytes 0-99/99999999999999999999999", false, 0, 0, {}},
      {"", false, 0, 0, {}},
  };
  for (const Case& c : kCases) {
    std::optional<ContentRange> range = ParseContentRange(c.header);
    // Fatal, so a wrong verdict stops here instead of going on to compare numbers.
    ASSERT_EQ(range.has_value(), c.ok) << c.header;
    if (range) {
      EXPECT_EQ(range->first, c.first) << c.header;
      EXPECT_EQ(range->last, c.last) << c.header;
      EXPECT_EQ(range->total, c.total) << c.header;
    }
  }
}

// A weak tag is passed over even when there is no date to fall back on; the result is then empty,
// meaning there is no validator to send.
TEST(TransferPolicyTest, ValidatorsPreferAStrongTag) {
  EXPECT_EQ(ResumeValidator("\"abc\"", "Tue, 01 Dec 2026 00:00:00 GMT"), "\"abc\"");
  EXPECT_EQ(ResumeValidator("W/\"abc\"", "Tue, 01 Dec 2026 00:00:00 GMT"),
            "Tue, 01 Dec 2026 00:00:00 GMT");
  EXPECT_EQ(ResumeValidator("W/\"abc\"", ""), "");
  EXPECT_EQ(ResumeValidator("", ""), "");
}

// All rows are judged for a transfer that already holds 500 bytes, so the next byte wanted is
// number 500.
TEST(TransferPolicyTest, ResumeAnswers) {
  constexpr char kDate[] = "Tue, 01 Dec 2026 00:00:00 GMT";
  struct Case {
    unsigned status;
    const char* range;
    const char* validator;
    const char* etag;
    const char* modified;
    ResumeAnswer answer;
  };
  // In the third row the validator is a date, so the tag in the answer is not compared and the
  // matching date is enough. In the second the answer carries neither header, and the range alone
  // lets it continue. The row with 500-900 has the right start and tag but stops before byte 999,
  // so it restarts. An unreadable range on a 206 restarts too, while 416 and 404 are refused
  // whatever their headers say.
  const Case kCases[] = {
      {206, "bytes 500-999/1000", "\"v1\"", "\"v1\"", "", ResumeAnswer::kContinue},
      {206, "bytes 500-999/1000", "\"v1\"", "", "", ResumeAnswer::kContinue},
      {206, "bytes 500-999/1000", kDate, "\"x\"", kDate, ResumeAnswer::kContinue},
      {206, "bytes 500-999/*", "", "", "", ResumeAnswer::kContinue},
      {206, "bytes 500-999/1000", "\"v1\"", "\"v2\"", "", ResumeAnswer::kRestart},
      {206, "bytes 500-999/1000", kDate, "", "Wed, 02 Dec 2026 00:00:00 GMT",
       ResumeAnswer::kRestart},
      {206, "bytes 0-999/1000", "\"v1\"", "\"v1\"", "", ResumeAnswer::kRestart},
      {206, "bytes 500-900/1000", "\"v1\"", "\"v1\"", "", ResumeAnswer::kRestart},
      {206, "garbage", "\"v1\"", "\"v1\"", "", ResumeAnswer::kRestart},
      {200, "", "\"v1\"", "\"v1\"", "", ResumeAnswer::kRestart},
      {416, "bytes */1000", "\"v1\"", "\"v1\"", "", ResumeAnswer::kRefuse},
      {404, "", "", "", "", ResumeAnswer::kRefuse},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(JudgeResumeAnswer(c.status, c.range, 500, c.validator, c.etag, c.modified), c.answer)
        << c.status << " " << c.range << " " << c.etag;
  }
}

}  // namespace
}  // namespace av
