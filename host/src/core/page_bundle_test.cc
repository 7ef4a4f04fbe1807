/*
 * Checks PageBundle first on bundles put together in memory and then on the one compiled into the
 * test program. OwnedBundle owns the tables and View() gives the PageBundle over them, so the
 * owner stays in scope while the view is used. Contents go in compressed and must come out byte
 * for byte; damaged streams go in raw and must be reported as absent. The last test takes the
 * fixture folder on disk as its reference.
 */
#include "core/page_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "owned_bundle.h"
#include "page_encoding.h"

namespace av {
namespace {

using ::testing::ElementsAre;

// The seed is fixed, so each run gets the same bytes and a failure can be repeated.
std::string PseudoRandomText(std::size_t size) {
  // Poorly compressible, so the stream spans many 4,096-byte input chunks.
  std::mt19937 generator(7);
  std::string text(size, '\0');
  for (char& c : text) {
    // The cast keeps the low 8 bits of each 32-bit number, so any byte value can occur, NUL
    // included.
    c = static_cast<char>(generator());
  }
  return text;
}

std::vector<std::uint8_t> Compress(std::string_view text) {
  Result<std::vector<std::uint8_t>> stream = CompressBrotli(text);
  EXPECT_TRUE(stream.ok());
  // A function that returns a value cannot use ASSERT, so a failed compression is recorded by the
  // EXPECT above and gives an empty vector.
  return stream.ok() ? std::move(stream).value() : std::vector<std::uint8_t>{};
}

TEST(PageBundleTest, LookupGivesTheOriginalBytesOfAnySize) {
  // The sizes lie around the 4,096-byte buffers of the decoder. The text with a NUL is given its
  // length, 3 + 1 + 6 = 10, or it would end after "nul".
  const std::string kContents[] = {
      "",
      "x",
      std::string("nul\0inside", 10),
      std::string(4096, 'a'),     // exactly one output buffer
      std::string(4097, 'b'),     // one byte past it
      std::string(291'108, 'c'),  // the size of the shipped script, compressible
      PseudoRandomText(40'000),   // a stream far longer than one input buffer
  };
  for (const std::string& content : kContents) {
    // A new bundle for each content, so that the path names just one file.
    OwnedBundle owned;
    owned.Add("/file.bin", content);
    std::optional<std::string> found = owned.View().Lookup("/file.bin");
    ASSERT_TRUE(found.has_value()) << "size " << content.size();
    EXPECT_EQ(*found, content) << "size " << content.size();
  }
}

TEST(PageBundleTest, PathsMatchExactly) {
  OwnedBundle owned;
  owned.Add("/index.html", "<p>index</p>");
  PageBundle bundle = owned.View();
  EXPECT_TRUE(bundle.Lookup("/index.html").has_value());
  // No form is normalised: a missing, doubled or trailing slash, another case, and "/" for the
  // index page all find nothing.
  const char* kAbsent[] = {"index.html", "/INDEX.html", "/index.html/", "//index.html", "", "/"};
  for (const char* path : kAbsent) {
    EXPECT_FALSE(bundle.Lookup(path).has_value()) << path;
  }
}

TEST(PageBundleTest, StreamsThatDoNotDecodeCompletelyAreAbsent) {
  std::string text = PseudoRandomText(12'000);
  std::vector<std::uint8_t> whole = Compress(text);
  // Makes sure the cut at 4,096 bytes below really falls inside the stream.
  ASSERT_GT(whole.size(), 2 * 4096u);  // several input chunks

  std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 1);
  // Here the decoder has used up exactly one input buffer and asks for more when none is left, the
  // boundary where a truncated stream could be mistaken for a finished one.
  std::vector<std::uint8_t> cut_at_chunk(whole.begin(), whole.begin() + 4096);
  std::vector<std::uint8_t> trailing = whole;
  trailing.push_back(0);
  std::vector<std::uint8_t> corrupt = whole;
  // XOR with 0xFF flips all eight bits, so the byte changes whatever its value was.
  corrupt[0] ^= 0xFF;  // the stream header: window size and first meta-block
  std::vector<std::uint8_t> not_brotli = {'h', 'e', 'l', 'l', 'o'};

  const std::pair<const char*, std::vector<std::uint8_t>> kCases[] = {
      {"empty stream", {}},          {"truncated by one byte", truncated},
      {"cut at 4096", cut_at_chunk}, {"trailing byte", trailing},
      {"corrupt header", corrupt},   {"not Brotli", not_brotli},
  };
  for (const auto& [name, stream] : kCases) {
    OwnedBundle owned;
    // AddRaw() is given the stream itself, where Add() is given the content.
    owned.AddRaw("/broken.js", stream);
    EXPECT_FALSE(owned.View().Lookup("/broken.js").has_value()) << name;
  }
}

TEST(PageBundleTest, HashesForListsThePagesOwnThenTheBundles) {
  OwnedBundle owned;
  // The bundle-wide hashes are added first although they are expected last, so the order seen
  // below comes from HashesFor() and not from the order of adding.
  owned.AddBundleHash(HashKind::kScript, "'sha256-bundle-script'")
      .AddBundleHash(HashKind::kStyle, "'sha256-bundle-style'")
      .AddPageHash("/index.html", HashKind::kStyle, "'sha256-index-style'")
      .AddPageHash("/other.html", HashKind::kScript, "'sha256-other-script'");
  PageBundle bundle = owned.View();

  auto sources = [&](std::string_view page) {
    std::vector<std::string> texts;
    for (const HashSource& hash : bundle.HashesFor(page)) {
      texts.emplace_back(hash.source);
    }
    return texts;
  };
  EXPECT_THAT(sources("/index.html"), ElementsAre("'sha256-index-style'", "'sha256-bundle-script'",
                                                  "'sha256-bundle-style'"));
  // A page without a list of its own still gets the bundle-wide sources, and nothing from another
  // page's list.
  EXPECT_THAT(sources("/no-list.html"),
              ElementsAre("'sha256-bundle-script'", "'sha256-bundle-style'"));
  // Element 0 is the page's own entry, whose kind must travel with its text.
  EXPECT_EQ(bundle.HashesFor("/index.html")[0].kind, HashKind::kStyle);
}

// The bundle that bundle-gen compiled from the fixture folder holds exactly
// the folder's files, byte for byte, and one script hash per script.
TEST(CompiledPageBundleTest, MatchesTheFolderItWasBuiltFrom) {
  namespace fs = std::filesystem;
  PageBundle bundle = PageBundle::Compiled();
  std::vector<std::string> on_disk;
  std::vector<std::string> expected_hashes;
  for (const auto& entry : fs::recursive_directory_iterator(CORE_TEST_PAGE_DIR)) {
    // The walk also yields subfolders, which have no entry in the bundle.
    if (!entry.is_regular_file()) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file assets/a.js below the folder becomes "/assets/a.js", the form in which the bundle
    // stores its paths.
    std::string path = "/" + entry.path().lexically_relative(CORE_TEST_PAGE_DIR).generic_string();
    on_disk.push_back(path);
    std::optional<std::string> served = bundle.Lookup(path);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_EQ(*served, content) << path;
    if (path.ends_with(".js")) {
      // Hashed from the bytes on disk, not from what the bundle returned, so the expectation does
      // not depend on the code under test.
      expected_hashes.push_back(Sha256HashSource(content));
    }
  }
  // The loop has shown that each file on disk is in the bundle; equal counts show that the bundle
  // holds nothing more.
  EXPECT_EQ(bundle.files().size(), on_disk.size());

  std::vector<std::string> hashes;
  for (const HashSource& hash : bundle.HashesFor("/index.html")) {
    // The fixture is expected to yield script hashes only, so a style hash for this page would
    // fail here.
    EXPECT_EQ(hash.kind, HashKind::kScript);
    hashes.emplace_back(hash.source);
  }
  EXPECT_EQ(hashes, expected_hashes);
}

}  // namespace
}  // namespace av
