/*
 * Checks the name functions with tables of inputs and exact results, plus one test of properties
 * that must hold for difficult input. LastUrlSegment() decodes without cleaning, so its result may
 * hold "/" or be "..", and CleanDownloadName() turns that into a usable name; two checks run the
 * pair in that order.
 */
#include "core/download_name.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

// Also used for addresses, where cleaned holds the decoded segment.
struct NameCase {
  // A std::string and not a const char*, so that a case can hold a NUL in the middle.
  std::string raw;
  std::string cleaned;
};

TEST(DownloadNameTest, CleaningLeavesAPlainVisibleName) {
  const std::string long_stem(300, 'a');
  // Characters are replaced before the ends are trimmed: "../../etc/passwd" becomes
  // ".._.._etc_passwd" and then loses its leading dots. The 300-byte stem with ".tar.gz" keeps the
  // 7-byte extension and 193 bytes of stem, 200 in all.
  const NameCase kCases[] = {
      {"ledgerline-1.8.0.dmg", "ledgerline-1.8.0.dmg"},
      {"../x", "_x"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"a/b", "a_b"},
      {"a\\b", "a_b"},
      {".hidden", "hidden"},
      {"...", "download"},
      {" . .bashrc ", "bashrc"},
      {".", "download"},
      {"..", "download"},
      {"", "download"},
      {"   ", "download"},
      {std::string("a\0b", 3), "ab"},
      {"tab\there\nnew\rline\x1b[31m\x7f", "tabherenewline[31m"},
      {"c1\xc2\x85\xc2\x9fkept", "c1kept"},
      {"caf\xc3\xa9 \xe2\x80\x94 notes.pdf", "caf\xc3\xa9 \xe2\x80\x94 notes.pdf"},
      {"bad\xff\xfeutf8", "bad\xef\xbf\xbd\xef\xbf\xbdutf8"},
      {long_stem, std::string(200, 'a')},
      {long_stem + ".tar.gz", std::string(193, 'a') + ".tar.gz"},
      {"/", "_"},
      {".tar.gz", "tar.gz"},
      // Bidirectional controls would show this as "invoicepotksed.jpg".
      {"invoice\xe2\x80\xaegpj.desktop", "invoicegpj.desktop"},
      {"\xe2\x81\xa6left\xe2\x81\xa9\xe2\x80\x8e\xe2\x80\x8f.zip", "left.zip"},
      // Zero-width space, joiner, non-joiner, word joiner and byte-order mark.
      {"set\xe2\x80\x8bup\xe2\x80\x8d\xe2\x80\x8c\xe2\x81\xa0\xef\xbb\xbf.exe", "setup.exe"},
      {"\xef\xbb\xbf.hidden", "hidden"},
      // Slashes drawn alike: division slash and fullwidth solidus.
      {"..\xe2\x88\x95..\xe2\x88\x95"
       "etc",
       "_.._etc"},
      {"a\xef\xbc\x8f"
       "b",
       "a_b"},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(CleanDownloadName(c.raw), c.cleaned) << "raw: " << c.raw;
  }
}

TEST(DownloadNameTest, LongNamesAreCutAtACharacterBoundary) {
  std::string accents;
  for (int i = 0; i < 150; ++i) {
    accents += "\xc3\xa9";  // two bytes each: 300 bytes
  }
  std::string cleaned = CleanDownloadName(accents);
  EXPECT_EQ(cleaned.size(), 200u);
  EXPECT_EQ(cleaned, accents.substr(0, 200));

  std::string odd = "x" + accents;  // the 200th byte is the first of a pair
  // Byte 200, counted from 0, is the second half of a pair that began at 199, so the cut moves
  // back to 199 bytes.
  cleaned = CleanDownloadName(odd);
  EXPECT_EQ(cleaned.size(), 199u);
  EXPECT_EQ(cleaned, odd.substr(0, 199));
}

TEST(DownloadNameTest, EveryCleanedNameIsSafe) {
  const std::string kHostile[] = {"../x",
                                  "a/b/../../c",
                                  std::string("\0\0", 2),
                                  "\x01\x02",
                                  std::string(1000, '.'),
                                  std::string(1000, '/'),
                                  "..\xc0\xaf..\xc0\xaf"};
  // 1000 dots are all trimmed and give "download"; 1000 slashes become underscores and are cut to
  // 200. The bytes C0 AF are an overlong "/", which is invalid UTF-8, and become U+FFFD.
  for (const std::string& raw : kHostile) {
    std::string name = CleanDownloadName(raw);
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), kMaxDownloadNameBytes);
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\0'), std::string::npos);
  }
}

TEST(DownloadNameTest, LastUrlSegmentIsDecoded) {
  // The query is cut off before the last "/" is sought, so "?name=x/y" does not give "y". %2F is
  // decoded after the split, so "a%2Fb" stays one segment.
  const NameCase kCases[] = {
      {"https://arinvesk.dev/files/releases/app-1.0.dmg", "app-1.0.dmg"},
      {"https://arinvesk.dev/files/a%20b.zip?x=1#frag", "a b.zip"},
      {"https://arinvesk.dev/files/a%2Fb", "a/b"},
      {"https://arinvesk.dev/files/%2e%2e", ".."},
      {"https://arinvesk.dev/files/bad%zzescape%4", "bad%zzescape%4"},
      {"https://arinvesk.dev/files/", ""},
      {"https://arinvesk.dev", ""},
      {"https://arinvesk.dev?name=x/y", ""},
      {"http://localhost:4000/files/caf%C3%A9.txt", "caf\xc3\xa9.txt"},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(LastUrlSegment(c.raw), c.cleaned) << c.raw;
  }
  EXPECT_EQ(CleanDownloadName(LastUrlSegment("https://h/files/a%2F..%2Fb")), "a_.._b");
  EXPECT_EQ(CleanDownloadName(LastUrlSegment("https://h/files/%00x")), "x");
}

// "tar.gz" has no name before a ".tar", so only ".gz" counts as its extension, while "app.tar.gz"
// keeps both parts together. "v1.2.3" is split at its last dot.
TEST(DownloadNameTest, NumberedNamesKeepTheExtension) {
  const struct {
    const char* name;
    unsigned n;
    const char* numbered;
  } kCases[] = {
      {"a.zip", 0, "a.zip"},
      {"a.zip", 1, "a (1).zip"},
      {"app.tar.gz", 2, "app (2).tar.gz"},
      {"app.tar.xz", 3, "app (3).tar.xz"},
      {"notes.gz", 1, "notes (1).gz"},
      {"README", 1, "README (1)"},
      {"v1.2.3", 1, "v1.2 (1).3"},
      {"tar.gz", 1, "tar (1).gz"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(NumberedName(c.name, c.n), c.numbered);
  }
}

}  // namespace
}  // namespace av
