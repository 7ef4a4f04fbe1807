// page-policy: writes the Content-Security-Policy that the host sends with
// its index page, for the servers that stand in for the host (the browser
// tests' and the benchmarks' static servers), so that none of them re-types
// the policy.
//
//   page-policy <output file>
//
// The policy comes from the host's own configuration and serving code, with
// the hash sources of the page bundle linked into this program, so it is
// exactly the header the host answers with.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "core/host_config.h"
#include "core/page_bundle.h"
#include "core/serve.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "page-policy: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return Fail("usage: page-policy <output file>");
  }
  // The policy does not depend on the page's API base.
  const av::Result<av::HostConfig> config = av::BuildHostConfig("");
  if (!config.ok()) {
    return Fail(config.error().message);
  }
  const av::ServeResponse response =
      av::ServePageRequest(av::PageBundle::Compiled(), config.value().content_security_policy,
                           std::string(av::kPageOrigin) + "/index.html");
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Security-Policy") {
      std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
      out << value << '\n';
      return out ? 0 : Fail(std::string("cannot write ") + argv[1]);
    }
  }
  return Fail("the index page was answered without a policy");
}
