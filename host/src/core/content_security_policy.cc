/*
 * Writes the page's policy from a set of origins, and separately reads a policy text into an
 * ordered list of directives that can be widened and written out again. Both ways end in the same
 * directive renderer. Parsing and writing back tidies the text: spacing is evened out, and empty
 * or repeated directives disappear.
 */
#include "core/content_security_policy.h"

#include <glib.h>

#include "core/ascii_case.h"

namespace av {
namespace {

bool IsPolicySpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string> SplitTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsPolicySpace(text[i])) {
      ++i;
    }
    std::size_t start = i;
    while (i < text.size() && !IsPolicySpace(text[i])) {
      ++i;
    }
    // False only when spaces ended the text, so no empty token is stored.
    if (i > start) {
      tokens.emplace_back(text.substr(start, i - start));
    }
  }
  return tokens;
}

std::string RenderDirective(std::string_view name, const std::vector<std::string>& sources) {
  std::string text(name);
  for (const std::string& source : sources) {
    text += " " + source;
  }
  return text;
}

}  // namespace

std::string BuildPolicyText(const PolicyOrigins& origins) {
  std::vector<std::string> img = {"'self'", "data:", "blob:"};
  img.insert(img.end(), origins.api.begin(), origins.api.end());
  // Bridge origins may only be connected to, while API origins may also serve images.
  std::vector<std::string> connect = {"'self'"};
  connect.insert(connect.end(), origins.bridge.begin(), origins.bridge.end());
  connect.insert(connect.end(), origins.api.begin(), origins.api.end());

  return RenderDirective("default-src", {"'self'"}) + "; " +
         RenderDirective("script-src", {"'self'"}) + "; " +
         RenderDirective("style-src", {"'self'", "'unsafe-inline'"}) + "; " +
         RenderDirective("font-src", {"'self'", "data:"}) + "; " + RenderDirective("img-src", img) +
         "; " + RenderDirective("connect-src", connect);
}

ContentSecurityPolicy ContentSecurityPolicy::Parse(std::string_view text) {
  ContentSecurityPolicy policy;
  std::size_t start = 0;
  // With "a;" the last pass starts at 2, the text's size, finds no tokens and adds nothing. Then
  // `start` becomes 3 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::vector<std::string> tokens = SplitTokens(text.substr(start, end - start));
    // The first directive of a name wins and later ones are dropped, as browsers do. Names compare
    // without regard to case.
    if (!tokens.empty() && policy.Find(tokens[0]) == nullptr) {
      // The name is moved out before its slot is erased, which leaves just the sources.
      std::string name = std::move(tokens[0]);
      tokens.erase(tokens.begin());
      policy.directives_.push_back({std::move(name), std::move(tokens)});
    }
    start = end + 1;
  }
  return policy;
}

void ContentSecurityPolicy::AddSource(std::string_view name, std::string_view source) {
  if (Directive* directive = Find(name)) {
    directive->sources.emplace_back(source);
    return;
  }
  // A directive of its own replaces default-src for its kind of load, so it has to start from
  // those sources. Adding X to connect-src under "default-src 'self'" gives "connect-src 'self'
  // X"; X alone would shut out the page's own origin.
  Directive* fallback = Find("default-src");
  // With no default-src either, that kind of load is unrestricted, and a new directive would
  // narrow it.
  if (fallback == nullptr) {
    return;
  }
  // A copy, so default-src itself stays as it was.
  std::vector<std::string> sources = fallback->sources;
  sources.emplace_back(source);
  directives_.push_back({std::string(name), std::move(sources)});
}

std::string ContentSecurityPolicy::ToString() const {
  std::string text;
  for (const Directive& directive : directives_) {
    if (!text.empty()) {
      text += "; ";
    }
    text += RenderDirective(directive.name, directive.sources);
  }
  return text;
}

ContentSecurityPolicy::Directive* ContentSecurityPolicy::Find(std::string_view name) {
  for (Directive& directive : directives_) {
    if (AsciiEqualIgnoringCase(directive.name, name)) {
      return &directive;
    }
  }
  return nullptr;
}

}  // namespace av
