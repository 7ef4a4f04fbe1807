// A page bundle built at run time from in-memory files with the real Brotli
// encoder, for tests. It owns the storage that its PageBundle views.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/page_bundle.h"

namespace av {

class OwnedBundle {
 public:
  // Compresses `content` and stores it under `path` ("/index.html").
  OwnedBundle& Add(std::string_view path, std::string_view content);
  // Stores `stream` under `path` as it is, for streams that must not decode.
  OwnedBundle& AddRaw(std::string_view path, std::vector<std::uint8_t> stream);
  OwnedBundle& AddBundleHash(HashKind kind, std::string_view source);
  OwnedBundle& AddPageHash(std::string_view page, HashKind kind, std::string_view source);

  // Valid until this object changes or is destroyed.
  PageBundle View() const;

 private:
  std::deque<std::string> texts_;  // stable addresses for string_views
  std::deque<std::vector<std::uint8_t>> streams_;
  std::vector<BundleFile> files_;
  std::vector<HashSource> bundle_hashes_;
  std::deque<std::vector<HashSource>> page_sources_;
  std::vector<PageHashes> page_hashes_;

  std::string_view Keep(std::string_view text);
};

}  // namespace av
