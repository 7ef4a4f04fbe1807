/*
 * Runs one table of addresses through FindAddressFault and checks that IsPlainAddress agrees on
 * each row. The rows sit on the edges: a length at the limit and one byte over, white space
 * outside ASCII, broken UTF-8, and mailto: names disguised by letter case, percent-encoding or a
 * "#".
 */
#include "core/address_hygiene.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

// `fault` is the first fault expected, kNone for a plain address. The address is a std::string so
// that a row can carry a NUL byte.
struct HygieneCase {
  std::string address;
  AddressFault fault;
};

TEST(AddressHygieneTest, FindsTheFirstFault) {
  using enum AddressFault;
  // The prefix is 21 bytes long, so 21 + (32768 - 21) gives exactly kMaxAddressBytes, which still
  // passes because only longer addresses are refused. The row with one more "a" has 32769 bytes
  // and is kTooLong.
  const std::string kLongest = "https://arinvesk.dev/" + std::string(kMaxAddressBytes - 21, 'a');
  const HygieneCase kCases[] = {
      {"https://arinvesk.dev/projects?q=a%20b#top", kNone},
      {"http://localhost:4000/", kNone},
      {"tel:+15550100", kNone},
      {"https://ex.example/caf\xc3\xa9", kNone},  // non-ASCII letters are fine
      {kLongest, kNone},
      {kLongest + "a", kTooLong},
      // Control characters and white space, ASCII and beyond.
      {"https://arinvesk.dev/a b", kControlOrWhitespace},
      {"https://arinvesk.dev/\tb", kControlOrWhitespace},
      {"https://arinvesk.dev/\nb", kControlOrWhitespace},
      {"https://arinvesk.dev/\rb", kControlOrWhitespace},
      {std::string("https://arinvesk.dev/\0b", 23), kControlOrWhitespace},
      {"https://arinvesk.dev/\x7f", kControlOrWhitespace},
      {"https://arinvesk.dev/\x1b[2J", kControlOrWhitespace},
      {"https://arinvesk.dev/\xc2\x85", kControlOrWhitespace},      // U+0085 NEXT LINE
      {"https://arinvesk.dev/\xc2\x9b", kControlOrWhitespace},      // U+009B CSI
      {"https://arinvesk.dev/\xc2\xa0", kControlOrWhitespace},      // U+00A0 no-break space
      {"https://arinvesk.dev/\xe2\x80\xa8", kControlOrWhitespace},  // U+2028 line separator
      {"https://arinvesk.dev/\xe3\x80\x80", kControlOrWhitespace},  // U+3000 ideographic space
      {"https://arinvesk.dev/\xff", kNotUtf8},
      {"https://arinvesk.dev/\xc3", kNotUtf8},
      // mailto: only to, cc, bcc, subject and body.
      {"mailto:hello@arinvesk.dev", kNone},
      {"mailto:hello@arinvesk.dev?subject=Hi&body=Text%20here&cc=a@b&bcc=c@d&to=e@f", kNone},
      {"mailto:hello@arinvesk.dev?Subject=Hi&BODY=x", kNone},
      {"mailto:hello@arinvesk.dev?&subject=x&", kNone},
      {"mailto:a@b?attach=/home/u/.ssh/id_rsa", kMailtoParameter},
      {"mailto:a@b?subject=x&attachment=/etc/passwd", kMailtoParameter},
      {"mailto:a@b?ATTACH=/etc/passwd", kMailtoParameter},
      {"MAILTO:a@b?attach=/etc/passwd", kMailtoParameter},
      {"mailto:a@b?%61ttach=/etc/passwd", kMailtoParameter},
      {"mailto:a@b?subject=x#&attach=/etc/passwd", kMailtoParameter},
      {"mailto:a@b?attach", kMailtoParameter},
      {"mailto:a@b?=x", kMailtoParameter},
      // Other schemes keep their queries: only mailto: has the parameter list.
      {"https://arinvesk.dev/?attach=x", kNone},
  };
  for (const HygieneCase& c : kCases) {
    // Prints 80 bytes at most, since two of the rows are about 32 KiB long.
    EXPECT_EQ(FindAddressFault(c.address), c.fault) << c.address.substr(0, 80);
    // The wrapper must say "plain" exactly where the expected fault is kNone.
    EXPECT_EQ(IsPlainAddress(c.address), c.fault == kNone) << c.address.substr(0, 80);
  }
}

}  // namespace
}  // namespace av
