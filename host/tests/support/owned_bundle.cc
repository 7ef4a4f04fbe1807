/*
 * Builds a page bundle in memory for tests. Texts and compressed streams are stored in deques, and
 * the vectors that View() passes on refer to them, so each Add call stores the data before listing
 * it.
 */
#include "owned_bundle.h"

#include <stdexcept>

#include "page_encoding.h"

namespace av {

// A short string may hold its characters inside the object itself; a deque never moves its
// elements on append, so earlier views stay valid.
std::string_view OwnedBundle::Keep(std::string_view text) { return texts_.emplace_back(text); }

OwnedBundle& OwnedBundle::Add(std::string_view path, std::string_view content) {
  Result<std::vector<std::uint8_t>> stream = CompressBrotli(content);
  if (!stream.ok()) {
    throw std::runtime_error(stream.error().message);
  }
  return AddRaw(path, std::move(stream).value());
}

OwnedBundle& OwnedBundle::AddRaw(std::string_view path, std::vector<std::uint8_t> stream) {
  const std::vector<std::uint8_t>& kept = streams_.emplace_back(std::move(stream));
  files_.push_back({Keep(path), kept});
  return *this;
}

OwnedBundle& OwnedBundle::AddBundleHash(HashKind kind, std::string_view source) {
  bundle_hashes_.push_back({kind, Keep(source)});
  return *this;
}

OwnedBundle& OwnedBundle::AddPageHash(std::string_view page, HashKind kind,
                                      std::string_view source) {
  for (std::size_t i = 0; i < page_hashes_.size(); ++i) {
    if (page_hashes_[i].page == page) {
      page_sources_[i].push_back({kind, Keep(source)});
      // The push_back may have moved the list's buffer, so the entry at the same index is pointed
      // at it again.
      page_hashes_[i].sources = page_sources_[i];
      return *this;
    }
  }
  std::vector<HashSource>& sources = page_sources_.emplace_back();
  sources.push_back({kind, Keep(source)});
  page_hashes_.push_back({Keep(page), sources});
  return *this;
}

PageBundle OwnedBundle::View() const { return PageBundle(files_, bundle_hashes_, page_hashes_); }

}  // namespace av
