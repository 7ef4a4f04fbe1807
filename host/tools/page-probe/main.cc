// page-probe: prints what the page compiled into this program serves, one
// block per bundled file: a "== <path> <status> <media type>" line, then the
// body. Used to check which page a build tree compiled in; needs no display.
#include <cstdio>
#include <string>

#include "core/page_bundle.h"
#include "core/serve.h"

int main() {
  const av::PageBundle bundle = av::PageBundle::Compiled();
  for (const av::BundleFile& file : bundle.files()) {
    const std::string url = "app://localhost" + std::string(file.path);
    const av::ServeResponse response = av::ServePageRequest(bundle, "default-src 'self'", url);
    std::printf("== %s %d %s\n", std::string(file.path).c_str(), response.status,
                response.media_type.c_str());
    std::fwrite(response.body.data(), 1, response.body.size(), stdout);
    std::printf("\n");
  }
  return 0;
}
