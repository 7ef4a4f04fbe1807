// Prints one JSON line per file of the page bundle compiled into this binary:
// its path, the bytes of its stored Brotli stream and its decoded size
// (-1 when the stream does not decode). Exits 1 for an empty bundle.
#include <cstdio>
#include <optional>
#include <string>

#include "core/page_bundle.h"

int main() {
  const av::PageBundle bundle = av::PageBundle::Compiled();
  for (const av::BundleFile& file : bundle.files()) {
    const std::optional<std::string> decoded = bundle.Lookup(file.path);
    std::printf("{\"path\": \"%.*s\", \"stored\": %zu, \"decoded\": %lld}\n",
                static_cast<int>(file.path.size()), file.path.data(), file.brotli.size(),
                decoded ? static_cast<long long>(decoded->size()) : -1LL);
  }
  return bundle.files().empty() ? 1 : 0;
}
