// The compiled page files: Brotli streams looked up by path, plus hash sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct BundleFile {
  std::string_view path;                 // "/index.html", "/assets/index-abc.js"
  std::span<const std::uint8_t> brotli;  // one complete Brotli stream
};

enum class HashKind { kScript, kStyle };

struct HashSource {
  HashKind kind;
  std::string_view source;  // "'sha256-<44 chars base64>'"
};

struct PageHashes {
  std::string_view page;  // "/index.html"
  std::span<const HashSource> sources;
};

// Read-only view over tables that bundle-gen emits as constants. Cheap to copy.
class PageBundle {
 public:
  PageBundle(std::span<const BundleFile> files, std::span<const HashSource> bundle_hashes,
             std::span<const PageHashes> page_hashes);

  // The bundle compiled into this executable (generated code).
  static PageBundle Compiled();

  // Decompresses the file at `path` (with leading "/") into a new buffer.
  // Absent paths and streams that do not decode completely give nullopt.
  std::optional<std::string> Lookup(std::string_view path) const;

  // Hash sources for an HTML page: the page's own list (if any), then every
  // bundle-wide source.
  std::vector<HashSource> HashesFor(std::string_view page_path) const;

  std::span<const BundleFile> files() const { return files_; }

 private:
  std::span<const BundleFile> files_;
  std::span<const HashSource> bundle_hashes_;
  std::span<const PageHashes> page_hashes_;
};

}  // namespace av
