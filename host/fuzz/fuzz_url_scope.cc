// Glob matching, the URL scope and the command grant's ACL check. The input
// is split at the first two NUL bytes: a pattern, a text, then a command
// identifier and window label for the ACL check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_grant.h"
#include "core/command_id.h"
#include "core/glob.h"
#include "core/permission_catalogue.h"
#include "core/url_scope.h"

namespace {

std::string_view NextPart(std::string_view& rest) {
  std::size_t end = rest.find('\0');
  std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const av::ResolvedGrant grant =
      av::ResolveGrant(av::BuiltInCatalogue(), av::MainWindowCapability()).value();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view pattern = NextPart(rest);
  std::string_view text = NextPart(rest);
  std::string_view id = NextPart(rest);
  std::string_view label = rest;

  bool matched = av::GlobMatch(pattern, text);
  // A pattern always matches itself when it holds no "*" beyond what it is.
  if (pattern.find('*') == std::string_view::npos && matched != (pattern == text)) {
    __builtin_trap();
  }
  av::UrlScope scope{.allow = {std::string(pattern)}, .deny = {}};
  (void)av::CheckUrlScope(scope, text, std::nullopt);
  (void)av::CheckUrlScope(av::DefaultUrlScope(), text, std::nullopt);

  if (std::optional<av::FamilyCommand> split = av::SplitCommandId(id)) {
    for (av::CallerContext context : {av::CallerContext::kLocal, av::CallerContext::kRemote}) {
      (void)av::IsCommandAllowed(grant, split->family, split->command,
                                 av::CommandCaller{.window_label = label, .context = context});
    }
  }
  return 0;
}
