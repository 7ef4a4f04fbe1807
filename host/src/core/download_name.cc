#include "core/download_name.h"

#include <glib.h>

#include <array>

#include "core/percent_decode.h"

namespace av {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// An extension longer than this is more likely part of the name.
constexpr std::size_t kMaxExtensionBytes = 16;

// Compression suffixes that belong to a ".tar" before them.
constexpr std::array<std::string_view, 6> kTarSuffixes = {".gz",  ".bz2", ".xz",
                                                          ".zst", ".lz",  ".Z"};

bool IsControl(gunichar c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Invisible characters that change how a name reads without being seen:
// bidirectional controls can show "invoice\u202Egpj.desktop" as
// "invoicepotksed.jpg", and zero-width ones hide in a name.
bool IsFormat(gunichar c) { return g_unichar_type(c) == G_UNICODE_FORMAT; }

// A separator, or a character drawn like one: a name that only looks like a
// path must not read as one either.
bool IsSlashLike(gunichar c) { return c == '/' || c == '\\' || c == 0x2215 || c == 0xFF0F; }

// Where the extension begins (its "."), or npos. A leading "." is no
// extension; ".tar.gz" and the like count as one.
std::size_t ExtensionStart(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return std::string_view::npos;
  }
  std::string_view last = name.substr(dot);
  for (std::string_view suffix : kTarSuffixes) {
    if (last == suffix && dot >= 5 && name.substr(dot - 4, 4) == ".tar") {
      return dot - 4;
    }
  }
  return dot;
}

// The longest prefix of valid UTF-8 `text` that fits in `limit` bytes.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return text;
  }
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

std::string Trim(std::string_view text, std::string_view strip) {
  std::size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) {
    return {};
  }
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Every character of `raw` that may stand in a file name, as valid UTF-8.
std::string KeepPlainCharacters(std::string_view raw) {
  std::string kept;
  const char* p = raw.data();
  const char* end = raw.data() + raw.size();
  while (p < end) {
    if (*p == '\0') {
      ++p;
      continue;
    }
    gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      kept += kReplacement;
      ++p;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (IsSlashLike(c)) {
      kept += '_';
    } else if (!IsControl(c) && !IsFormat(c)) {
      kept.append(p, next);
    }
    p = next;
  }
  return kept;
}

}  // namespace

std::string CleanDownloadName(std::string_view raw) {
  // Leading spaces and dots in any order: " .bashrc" is hidden too.
  std::string name = Trim(KeepPlainCharacters(raw), ". ");
  if (name.size() > kMaxDownloadNameBytes) {
    std::size_t ext = ExtensionStart(name);
    std::string_view extension;
    if (ext != std::string::npos && name.size() - ext <= kMaxExtensionBytes) {
      extension = std::string_view(name).substr(ext);
    }
    std::string_view stem =
        CutAtCharacter(std::string_view(name).substr(0, name.size() - extension.size()),
                       kMaxDownloadNameBytes - extension.size());
    name = Trim(stem, ". ") + std::string(extension);
  }
  return name.empty() || name.front() == '.' ? "download" + name : name;
}

std::string LastUrlSegment(std::string_view url) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  std::size_t scheme_end = path.find("://");
  if (scheme_end != std::string_view::npos) {
    // An address without a path ("https://host") has no segment.
    std::size_t path_start = path.find('/', scheme_end + 3);
    path = path_start == std::string_view::npos ? std::string_view() : path.substr(path_start);
  }
  return PercentDecode(path.substr(path.rfind('/') + 1));
}

std::string NumberedName(std::string_view name, unsigned n) {
  if (n == 0) {
    return std::string(name);
  }
  std::size_t ext = ExtensionStart(name);
  std::string_view stem = name.substr(0, ext);
  std::string_view extension = ext == std::string_view::npos ? "" : name.substr(ext);
  return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
}

}  // namespace av
