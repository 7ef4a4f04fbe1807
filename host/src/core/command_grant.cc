/*
 * Turns a capability's permission references into lookup tables and answers each call from them. A
 * Resolver looks every reference up in the catalogue, descends into default sets and collects
 * allowed commands, denied commands and opener URLs. The first reference that fails ends the work
 * with an error, so a half-filled grant is never returned. At call time a command without an entry
 * is refused, and a matching denial beats any allowance.
 */
#include "core/command_grant.h"

#include <algorithm>
#include <set>

#include "core/glob.h"

namespace av {
namespace {

constexpr std::string_view kCorePrefix = "core:";
// References in the capability start at depth 0 and each set adds one, so a member at depth 17 is
// an error. This bounds the recursion for long chains that never loop.
constexpr int kMaxSetDepth = 16;

// "core:window" becomes "window", the form in which the page names it, while "opener" stays as it
// is. Catalogue lookups still need the full id.
std::string GrantFamily(std::string_view family_id) {
  if (family_id.starts_with(kCorePrefix)) {
    family_id.remove_prefix(kCorePrefix.size());
  }
  return std::string(family_id);
}

// Serves one capability. It keeps a reference to the catalogue, which must outlive it, and Take()
// empties it, so that call comes last.
class Resolver {
 public:
  Resolver(const PermissionCatalogue& catalogue, const Capability& capability)
      : catalogue_(catalogue),
        entry_{.context = capability.context, .windows = capability.windows} {}

  // `reference` is "<family>:<name>", or a bare name inside `home`.
  Status Add(std::string_view reference, const PermissionFamily* home, int depth) {
    if (depth > kMaxSetDepth) {
      return Error{"permission set " + std::string(reference) + " nests too deeply"};
    }
    const PermissionFamily* family = home;
    std::string_view name = reference;
    // The last colon divides: "core:window:allow-title" is family "core:window" and name
    // "allow-title". The first colon would give the family "core".
    std::size_t colon = reference.rfind(':');
    if (colon != std::string_view::npos) {
      family = catalogue_.FindFamily(reference.substr(0, colon));
      name = reference.substr(colon + 1);
      if (!family) {
        return Error{"unknown permission family in " + std::string(reference)};
      }
    }
    // Reached by a bare name written directly in a capability, where there is no home family to
    // look in.
    if (!family) {
      return Error{"permission " + std::string(reference) + " names no family"};
    }
    // Tested before the permissions, so "default" means the family's set even if a permission had
    // that name.
    if (name == "default") {
      return AddDefaultSet(*family, depth);
    }
    const Permission* permission = family->FindPermission(name);
    if (!permission) {
      return Error{"unknown permission " + std::string(name) + " in family " + family->id};
    }
    AddPermission(*family, *permission);
    return Status::Ok();
  }

  ResolvedGrant Take() { return std::move(grant_); }

 private:
  Status AddDefaultSet(const PermissionFamily& family, int depth) {
    // A family is in `expanding_` only while its set is open. It leaves again below, so two sets
    // may share a third and just a true loop fails.
    if (!expanding_.insert(family.id).second) {
      return Error{"permission set " + family.id + ":default refers to itself"};
    }
    for (const std::string& member : family.default_set) {
      Status added = Add(member, &family, depth + 1);
      if (!added.ok()) {
        return added;
      }
    }
    expanding_.erase(family.id);
    return Status::Ok();
  }

  void AddPermission(const PermissionFamily& family, const Permission& permission) {
    std::string key_family = GrantFamily(family.id);
    for (const std::string& command : permission.allow) {
      // Indexing creates an empty list for a new key, which AddOnce() fills at once.
      AddOnce(grant_.allowed[{key_family, command}]);
    }
    for (const std::string& command : permission.deny) {
      AddOnce(grant_.denied[{key_family, command}]);
    }
    if (permission.url_scope) {
      const UrlScope& scope = *permission.url_scope;
      AppendNew(grant_.opener_scope.allow, scope.allow);
      AppendNew(grant_.opener_scope.deny, scope.deny);
    }
  }

  // A permission reached twice (through two sets) is still one grant.
  void AddOnce(std::vector<CommandGrant>& entries) {
    // Each entry written here is a copy of the same `entry_`, so a list that isn't empty already
    // holds it.
    if (entries.empty()) {
      entries.push_back(entry_);
    }
  }

  // Keeps the order in which the URL patterns were first met.
  static void AppendNew(std::vector<std::string>& into, const std::vector<std::string>& from) {
    for (const std::string& item : from) {
      if (std::find(into.begin(), into.end(), item) == into.end()) {
        into.push_back(item);
      }
    }
  }

  const PermissionCatalogue& catalogue_;
  CommandGrant entry_;
  ResolvedGrant grant_;
  std::set<std::string> expanding_;
};

// A grant with no window patterns matches no caller.
bool Matches(const CommandGrant& entry, const CommandCaller& caller) {
  if (entry.context != caller.context) {
    return false;
  }
  return std::any_of(entry.windows.begin(), entry.windows.end(), [&](const std::string& pattern) {
    return GlobMatch(pattern, caller.window_label);
  });
}

bool AnyMatches(const std::map<GrantKey, std::vector<CommandGrant>>& table, std::string_view family,
                std::string_view command, const CommandCaller& caller) {
  auto it = table.find(GrantKey{std::string(family), std::string(command)});
  // A missing key means "refused" when asked of the allowed table and "not denied" when asked of
  // the other.
  if (it == table.end()) {
    return false;
  }
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const CommandGrant& entry) { return Matches(entry, caller); });
}

}  // namespace

Capability MainWindowCapability() {
  return Capability{.windows = {"main"},
                    .context = CallerContext::kLocal,
                    .permissions = {"core:default", "opener:default", "download:default"}};
}

Result<ResolvedGrant> ResolveGrant(const PermissionCatalogue& catalogue,
                                   const Capability& capability) {
  Resolver resolver(catalogue, capability);
  for (const std::string& reference : capability.permissions) {
    Status added = resolver.Add(reference, nullptr, 0);
    if (!added.ok()) {
      return added.error();
    }
  }
  return resolver.Take();
}

bool IsCommandAllowed(const ResolvedGrant& grant, std::string_view family, std::string_view command,
                      const CommandCaller& caller) {
  return AnyMatches(grant.allowed, family, command, caller) &&
         !AnyMatches(grant.denied, family, command, caller);
}

}  // namespace av
