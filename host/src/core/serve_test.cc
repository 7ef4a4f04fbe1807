/*
 * Checks the way from a request URL to a response: decoding the path, trying the fallback
 * candidates, choosing the media type and adding the policy header to HTML. Most tests build a
 * small bundle in memory and compare whole bodies, which shows which file was picked. Others use
 * bundles with missing or corrupt entries, or the bundle compiled into the program. Script hashes
 * are computed here from the served bytes and looked for in the policy, so header and content are
 * checked against each other.
 */
#include "core/serve.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/content_security_policy.h"
#include "core/host_config.h"
#include "owned_bundle.h"

namespace av {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Serving does not depend on the API base; any will do.
constexpr std::string_view kTestApiBase = "http://localhost:4000/api/v1";

// The three pages differ in their titles, so comparing a body tells a direct hit from a fallback
// to the index.
constexpr std::string_view kIndex = "<!doctype html><title>index</title>";
constexpr std::string_view kScript = "console.log('app — ready');\n";
constexpr std::string_view kStyle = "body { margin: 0 }\n";
constexpr std::string_view kAbout = "<!doctype html><title>about</title>";
constexpr std::string_view kGuide = "<!doctype html><title>guide</title>";

// SHA-256 through GLib's hex digest, so the check does not share code with
// the bundle generator.
std::string Sha256Source(std::string_view bytes) {
  // The result is a newly allocated hex string, freed below once its digits are read.
  gchar* hex = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  // SHA-256 gives 32 bytes, written as 64 hex digits.
  guchar digest[32];
  for (std::size_t i = 0; i < sizeof(digest); ++i) {
    // Two digits make one byte: "1f" becomes 1 * 16 + 15 = 31.
    digest[i] = static_cast<guchar>(g_ascii_xdigit_value(hex[2 * i]) * 16 +
                                    g_ascii_xdigit_value(hex[2 * i + 1]));
  }
  g_free(hex);
  // A policy hash source is the base64 of the raw digest, not of its hex text, and is wrapped in
  // single quotes.
  gchar* base64 = g_base64_encode(digest, sizeof(digest));
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

class ServeTest : public ::testing::Test {
 protected:
  ServeTest() {
    // "/%41.txt" is stored with its percent sign, so a URL reaches it only if it is decoded
    // exactly once. A second decoding would look for "/A.txt".
    owned_.Add("/index.html", kIndex)
        .Add("/assets/app.js", kScript)
        .Add("/assets/app.css", kStyle)
        .Add("/about.html", kAbout)
        .Add("/guide/index.html", kGuide)
        .Add("/%41.txt", "literal percent name")
        .Add("/caf\xC3\xA9.txt", "utf-8 name")
        .AddBundleHash(HashKind::kScript, Sha256Source(kScript));
    Result<HostConfig> config = BuildHostConfig(kTestApiBase);
    // ASSERT_TRUE returns from the function and cannot be used in a constructor, so the failure is
    // recorded and value() is guarded by hand.
    EXPECT_TRUE(config.ok());
    if (config.ok()) {
      policy_ = config.value().content_security_policy;
    }
  }

  ServeResponse Serve(std::string_view url) {
    return ServePageRequest(owned_.View(), policy_, url);
  }

  // Returns a pointer into `response`, so the response must be a named object that outlives it;
  // nullptr means there is no policy header.
  static const std::string* PolicyHeader(const ServeResponse& response) {
    for (const auto& [name, value] : response.headers) {
      if (name == "Content-Security-Policy") {
        return &value;
      }
    }
    return nullptr;
  }

  OwnedBundle owned_;
  std::string policy_;
};

TEST_F(ServeTest, ResolvesPathsWithTheFallbackChain) {
  struct Case {
    std::string_view url;
    std::string_view body;
  };
  // A named string, because the case table holds only views of it. Its 10240 letters match no
  // file, so the index is expected.
  const std::string long_path = "app://localhost/" + std::string(std::size_t{10} * 1024, 'a');
  // Each path is tried as it stands, then with ".html", then with "/index.html", and last as the
  // index. "guide" fails twice before "/guide/index.html" matches; "projects" fails three times
  // and gets the index with status 200, not 404. The trailing "/" is dropped before that, so both
  // spellings of a folder behave alike.
  const Case kCases[] = {
      {"app://localhost", kIndex},
      {"app://localhost/", kIndex},
      {"app://localhost/index.html", kIndex},
      {"app://localhost/index", kIndex},     // index + ".html"
      {"app://localhost/projects", kIndex},  // names no file
      {"app://localhost/projects/", kIndex},
      {"app://localhost/about", kAbout},  // about + ".html"
      {"app://localhost/about/", kAbout},
      {"app://localhost/guide", kGuide},  // guide + "/index.html"
      {"app://localhost/guide/", kGuide},
      {"app://localhost/assets/app.js", kScript},
      {"app://localhost/assets/app.js?v=3", kScript},
      {"app://localhost/assets/app.js#top", kScript},
      {"app://localhost/assets/app.js?a=1#b?c", kScript},
      {"app://localhost/%61ssets/%61pp.%6A%73", kScript},  // encoded letters
      {"app://localhost/assets%2Fapp.js", kScript},        // an encoded "/" is a "/"
      {"app://localhost/caf%C3%A9.txt", "utf-8 name"},
      {"app://localhost/%2541.txt", "literal percent name"},  // decoded once only
      {"app://localhost?x=1", kIndex},
      {"app://localhost#/projects", kIndex},
      {"/assets/app.css", kStyle},  // a bare path works too
      {"assets/app.css", kStyle},
      {"other://elsewhere:99/assets/app.css", kStyle},  // any origin is removed
      {"", kIndex},
      {long_path, kIndex},
  };
  for (const Case& c : kCases) {
    // The URL is cut to 80 characters in failure messages because one case is over 10000 long.
    ServeResponse response = Serve(c.url);
    EXPECT_EQ(response.status, 200) << c.url.substr(0, 80);
    EXPECT_EQ(response.body, c.body) << c.url.substr(0, 80);
  }
}

TEST_F(ServeTest, HostileOrMalformedPathsFallBackToTheIndex) {
  // Each round mixes a malformed escape, an invalid UTF-8 pair and a lone "%", and 3000 rounds of
  // 10 characters make a path of 30000.
  const std::string many_escapes = [] {
    std::string url = "app://localhost/";
    for (int i = 0; i < 3000; ++i) {
      url += "%ZZ%C0%AF%";
    }
    return url;
  }();
  const std::string_view kUrls[] = {
      "app://localhost/../../../../etc/passwd",
      "app://localhost/%2e%2e/%2e%2e/etc/passwd",
      "app://localhost/assets/../index.html",  // no normalisation: not a bundle path
      "app://localhost/..",
      "app://localhost/%00",
      "app://localhost/index.html%00.js",
      "app://localhost/%ZZ",
      "app://localhost/%",
      "app://localhost/%4",
      "app://localhost/%C0%AF",  // an overlong "/"
      "app://localhost/%FF%FE",
      "app://localhost/\xC0\xAF",
      std::string_view("app://localhost/\0/x", 19),
      many_escapes,
  };
  for (std::string_view url : kUrls) {
    ServeResponse response = Serve(url);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kIndex) << url.substr(0, 80);
    EXPECT_EQ(response.media_type, "text/html");
  }
}

TEST(RequestPathTest, DecodesLikeABrowserWould) {
  struct Case {
    std::string_view url;
    std::string_view path;
  };
  // "///" loses one "/" at the end and one at the front, which leaves "/". In "%%41" the first "%"
  // starts no valid escape and stays, then "%41" becomes "A". The number of U+FFFD follows the
  // longest valid beginning: E2 80 could start a character and gives one, while E0 80 could not,
  // so E0, 80 and AF give one each.
  const Case kCases[] = {
      {"app://localhost/", ""},
      {"app://localhost//", ""},  // one trailing and one leading "/" only
      {"app://localhost///", "/"},
      {"app://localhost/a/b/", "a/b"},
      {"app://localhost/%41%62c", "Abc"},
      {"app://localhost/%ZZ", "%ZZ"},
      {"app://localhost/100%", "100%"},
      {"app://localhost/%4", "%4"},
      {"app://localhost/%%41", "%A"},
      {"app://localhost/a%00b", std::string_view("a\0b", 3)},
      {"app://localhost/%C3%A9", "\xC3\xA9"},
      {"app://localhost/%E2%80%94", "\xE2\x80\x94"},
      {"app://localhost/%F0%9F%98%80", "\xF0\x9F\x98\x80"},
      {"app://localhost/%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong "/"
      {"app://localhost/%E0%80%AF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, 3 bytes
      {"app://localhost/%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"app://localhost/%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"app://localhost/%E2%80x", "\xEF\xBF\xBDx"},  // a truncated sequence is one U+FFFD
      {"app://localhost/%80", "\xEF\xBF\xBD"},
      {"app://localhost/%2F%2Fx", "//x"},  // one leading "/" is dropped after decoding
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RequestPath(c.url), c.path) << c.url;
  }
}

TEST_F(ServeTest, PolicyHeaderOnPagesOnlyWithTheServedScriptsHash) {
  ServeResponse script = Serve("app://localhost/assets/app.js");
  ServeResponse style = Serve("app://localhost/assets/app.css");
  EXPECT_EQ(PolicyHeader(script), nullptr);
  EXPECT_EQ(PolicyHeader(style), nullptr);
  EXPECT_THAT(script.headers, IsEmpty());

  // The index itself, a fallback to it and a page found through ".html" must all carry the header.
  for (std::string_view url :
       {"app://localhost/", "app://localhost/projects", "app://localhost/about"}) {
    ServeResponse page = Serve(url);
    const std::string* policy = PolicyHeader(page);
    ASSERT_NE(policy, nullptr) << url;
    // The closing ";" matters: it shows that the hash directly follows 'self' and that nothing
    // comes after it in the directive.
    std::string expected_script_src = "script-src 'self' " + Sha256Source(script.body) + ";";
    EXPECT_THAT(*policy, HasSubstr(expected_script_src)) << url;
    // The bundle has no style hash, so this directive must come through unchanged.
    EXPECT_THAT(*policy, HasSubstr("style-src 'self' 'unsafe-inline';")) << url;
    EXPECT_EQ(page.media_type, "text/html");
  }
}

TEST(ServeHashesTest, ScriptAndStyleHashesGoToTheirDirectives) {
  OwnedBundle owned;
  // One hash belongs to a page and two to the whole bundle; the index must get both kinds. Script
  // hashes are expected in the order they were added.
  owned.Add("/index.html", "<p>x</p>")
      .Add("/index.css", "p{}")
      .AddPageHash("/index.html", HashKind::kStyle, "'sha256-style'")
      .AddBundleHash(HashKind::kScript, "'sha256-one'")
      .AddBundleHash(HashKind::kScript, "'sha256-two'");
  ServeResponse response = ServePageRequest(
      owned.View(), "default-src 'self'; script-src 'self'; style-src 'self'", "/");
  ASSERT_EQ(response.headers.size(), 1u);
  EXPECT_EQ(response.headers[0].second,
            "default-src 'self'; script-src 'self' 'sha256-one' 'sha256-two'; "
            "style-src 'self' 'sha256-style'");
}

TEST(ServeMissingIndexTest, AnswersNotFoundWhenNotEvenTheIndexExists) {
  // An empty stream means that no index entry is added at all; the other one is added raw and
  // cannot be read back. Both must end in 404, because the index is the last candidate.
  const std::pair<const char*, std::vector<std::uint8_t>> kBundles[] = {
      {"no index", {}},
      {"corrupt index", {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& [name, index_stream] : kBundles) {
    OwnedBundle owned;
    owned.Add("/assets/app.js", kScript);
    if (!index_stream.empty()) {
      owned.AddRaw("/index.html", index_stream);
    }
    ServeResponse missing =
        ServePageRequest(owned.View(), "default-src 'self'", "app://localhost/");
    EXPECT_EQ(missing.status, 404) << name;
    EXPECT_THAT(missing.body, HasSubstr("index.html")) << name;
    EXPECT_THAT(missing.media_type, HasSubstr("text/plain")) << name;
    EXPECT_THAT(missing.headers, IsEmpty()) << name;
    // Files that exist are still served.
    EXPECT_EQ(ServePageRequest(owned.View(), "", "app://localhost/assets/app.js").body, kScript);
  }
}

TEST(ServeCorruptEntryTest, ACorruptFileFallsBackToTheIndex) {
  OwnedBundle owned;
  std::vector<std::uint8_t> truncated = {0x1F, 0x2D, 0x00};
  // The entry exists but yields no content, so the search goes on to the index. Media type and
  // policy header then follow the file actually served, not the ".js" in the URL.
  owned.Add("/index.html", kIndex).AddRaw("/assets/app.js", truncated);
  ServeResponse response = ServePageRequest(owned.View(), "default-src 'self'", "/assets/app.js");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, kIndex);
  EXPECT_EQ(response.media_type, "text/html");
  EXPECT_EQ(response.headers.size(), 1u);
}

// The fixture page compiled in by bundle-gen, file names with spaces,
// non-ASCII letters and URL delimiters included.
TEST(ServeCompiledTest, ServesTheFixtureFoldersFilesByTheirEncodedNames) {
  Result<HostConfig> config = BuildHostConfig(kTestApiBase);
  ASSERT_TRUE(config.ok());
  PageBundle bundle = PageBundle::Compiled();
  std::string_view policy = config.value().content_security_policy;

  // The query is cut at the literal "?" before decoding, so the encoded %3F and %23 remain part of
  // the name. "%2541" decodes once to "%41", and the name ends in "?#%41$[1].txt".
  ServeResponse odd = ServePageRequest(
      bundle, policy,
      "app://localhost/assets/odd%20name%20%E2%80%94%20%C3%A9%20%3F%23%2541%24%5B1%5D.txt?q");
  EXPECT_EQ(odd.body, "odd but reachable\n");
  EXPECT_EQ(odd.media_type, "text/plain");

  // An empty file is still a found file: it must not fall through to the index.
  ServeResponse empty = ServePageRequest(bundle, policy, "app://localhost/assets/empty.txt");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "");

  ServeResponse guide = ServePageRequest(bundle, policy, "app://localhost/guide/");
  EXPECT_THAT(guide.body, HasSubstr("<title>Guide</title>"));
  ASSERT_EQ(guide.headers.size(), 1u);  // a page's own list is empty, the bundle's applies
  // The script is fetched from the same bundle, so the expected hash follows the fixture's content
  // and needs no fixed value here.
  ServeResponse script = ServePageRequest(bundle, policy, "app://localhost/assets/app.js");
  EXPECT_THAT(guide.headers[0].second,
              HasSubstr("script-src 'self' " + Sha256Source(script.body) + ";"));
}

TEST(MediaTypeTest, FollowsTheExtension) {
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  // Only the text after the last dot of the file name counts: "archive.tar.gz" is looked up as
  // "gz", which the table lacks, and ".js" as "js" although nothing precedes the dot.
  const Case kCases[] = {
      {"/index.html", "text/html"},
      {"/INDEX.HTML", "text/html"},
      {"/a/b.js", "text/javascript"},
      {"/a/b.mjs", "text/javascript"},
      {"/a/b.css", "text/css"},
      {"/i.svg", "image/svg+xml"},
      {"/i.png", "image/png"},
      {"/i.jpeg", "image/jpeg"},
      {"/d.json", "application/json"},
      {"/f.woff2", "font/woff2"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/notes", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},  // the extension of the name, not the folder
      {"/.js", "text/javascript"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MediaTypeFor(c.path), c.type) << c.path;
  }
}

}  // namespace
}  // namespace av
