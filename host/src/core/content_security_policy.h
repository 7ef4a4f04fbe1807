// The page's content security policy: built once as one text, and parsed into
// directives only when a page is served, to add that page's hash sources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace av {

// Origins the policy names besides the page's own.
struct PolicyOrigins {
  // Origins the host bridge's transport needs in connect-src. Empty when the
  // bridge does not travel over the network (a script message handler).
  std::vector<std::string> bridge;
  // Origins the page may load images from and send requests to: the local
  // development API, the public origin and its https subdomains.
  std::vector<std::string> api;
};

// The six directives, joined by "; ": default-src, script-src, style-src,
// font-src, img-src and connect-src.
std::string BuildPolicyText(const PolicyOrigins& origins);

// A policy as an ordered list of directives. Parsing is lenient like a
// browser's: empty directives are skipped, names compare case-insensitively,
// and only the first directive of a name counts.
class ContentSecurityPolicy {
 public:
  static ContentSecurityPolicy Parse(std::string_view text);

  // Appends `source` to the directive `name` ("script-src", "style-src").
  // When that directive is missing, it is created from default-src's sources
  // so that everything default-src allowed stays allowed; when default-src is
  // missing too, nothing restricts that kind of resource and nothing is added.
  // Note that a browser ignores 'unsafe-inline' in a directive that also lists
  // a hash, so a style hash disables inline styles.
  void AddSource(std::string_view name, std::string_view source);

  // The directives joined by "; ", each as "name source source...".
  std::string ToString() const;

 private:
  struct Directive {
    std::string name;  // as written
    std::vector<std::string> sources;
  };
  Directive* Find(std::string_view name);

  std::vector<Directive> directives_;
};

}  // namespace av
