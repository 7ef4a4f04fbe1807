/*
 * Turns version text into its parts and back. Parsing works from the right: the build part is cut
 * off at the first '+', then the pre-release at the first '-', and what remains must be three
 * numbers. Identifiers are checked before they are stored, and the first failure returns an Error
 * that quotes the whole input.
 */
#include "core/semver.h"

#include <charconv>

namespace av {
namespace {

bool IsAlnumOrHyphen(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool IsAllDigits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// Keeps empty parts so callers can reject them: "beta..1" gives "beta", "" and "1", and empty text
// gives one empty part. The views point into `text`.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// A numeric identifier: digits without a leading zero, within 64 bits.
bool ParseNumber(std::string_view text, std::uint64_t& out) {
  if (!IsAllDigits(text)) {
    return false;
  }
  if (text.size() > 1 && text[0] == '0') {
    return false;
  }
  // from_chars reports overflow through ec, so 18446744073709551616, one past the 64-bit maximum,
  // is refused rather than wrapped.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

Error Invalid(std::string_view text, std::string_view reason) {
  return Error{"invalid version \"" + std::string(text) + "\": " + std::string(reason)};
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      joined += '.';
    }
    joined += parts[i];
  }
  return joined;
}

}  // namespace

Result<SemVer> ParseSemVer(std::string_view text) {
  SemVer version;
  std::string_view rest = text;

  // The build part may itself contain '-', so it is cut off first.
  if (std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    for (std::string_view id : SplitDots(rest.substr(plus + 1))) {
      if (id.empty()) {
        return Invalid(text, "empty build identifier");
      }
      for (char c : id) {
        if (!IsAlnumOrHyphen(c)) {
          return Invalid(text, "bad character in build identifier");
        }
      }
      version.build.emplace_back(id);
    }
    rest = rest.substr(0, plus);
  }

  // Only the first '-' separates; later ones belong to identifiers, so "1.0.0-alpha-a.b" gives
  // "alpha-a" and "b".
  if (std::size_t hyphen = rest.find('-'); hyphen != std::string_view::npos) {
    for (std::string_view id : SplitDots(rest.substr(hyphen + 1))) {
      if (id.empty()) {
        return Invalid(text, "empty pre-release identifier");
      }
      for (char c : id) {
        if (!IsAlnumOrHyphen(c)) {
          return Invalid(text, "bad character in pre-release identifier");
        }
      }
      // "0" and "01a" pass, "01" does not. Build identifiers have no such rule, so "007" is fine
      // there.
      if (IsAllDigits(id) && id.size() > 1 && id[0] == '0') {
        return Invalid(text, "numeric pre-release identifier with a leading zero");
      }
      version.pre_release.emplace_back(id);
    }
    rest = rest.substr(0, hyphen);
  }

  // "-1.0.0" gets here with nothing left before its hyphen: SplitDots returns one empty part, and
  // the count check refuses it.
  std::vector<std::string_view> core = SplitDots(rest);
  if (core.size() != 3) {
    return Invalid(text, "expected major.minor.patch");
  }
  if (!ParseNumber(core[0], version.major) || !ParseNumber(core[1], version.minor) ||
      !ParseNumber(core[2], version.patch)) {
    return Invalid(text, "major, minor and patch must be numbers without leading zeros");
  }
  return version;
}

// Gives back the text ParseSemVer accepted, since accepted numbers have no leading zeros and
// identifiers are kept as text.
std::string FormatSemVer(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) {
    text += '-';
    text += Join(version.pre_release);
  }
  if (!version.build.empty()) {
    text += '+';
    text += Join(version.build);
  }
  return text;
}

}  // namespace av
