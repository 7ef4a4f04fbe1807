/*
 * Finds a page file by its exact path and decompresses it anew on each Lookup(), and collects the
 * hash sources that belong to a page. PageBundle holds only views of the tables, so lookups change
 * no shared state. A stream is accepted only if the decoder reports its end exactly at the last
 * byte; otherwise the file counts as absent.
 */
#include "core/page_bundle.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace av {
namespace {

// Both ends of the decoder move through buffers of this size; only the
// result grows, to the file's size.
constexpr std::size_t kStreamBufferSize = 4096;

// Lets unique_ptr release the decoder on each of the return paths below.
struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Decodes one complete Brotli stream. A stream that ends early, fails to
// decode or is followed by further bytes gives nullopt.
std::optional<std::string> DecompressWhole(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) {
    return std::nullopt;
  }

  std::string content;
  std::uint8_t output[kStreamBufferSize];
  std::size_t offset = 0;
  while (true) {
    // A stream of 10,000 bytes is fed as 4,096, 4,096 and 1,808.
    std::size_t chunk = std::min(kStreamBufferSize, stream.size() - offset);
    const std::uint8_t* next_in = stream.data() + offset;
    std::size_t available_in = chunk;
    BrotliDecoderResult result;
    // A full output buffer does not mean the input is used up. The decoder has moved next_in and
    // available_in on, so the loop only supplies a fresh output buffer.
    do {
      std::uint8_t* next_out = output;
      std::size_t available_out = sizeof(output);
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      content.append(reinterpret_cast<const char*>(output), sizeof(output) - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // Counts only what was consumed. If the stream ends one byte before the chunk does, offset
    // stays one short of the size, and that reveals the trailing byte.
    offset += chunk - available_in;

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (offset != stream.size()) {
          return std::nullopt;  // trailing bytes
        }
        return content;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // An empty stream ends here on the first pass, with offset and size both 0.
        if (offset == stream.size()) {
          return std::nullopt;  // truncated
        }
        break;
      default:
        return std::nullopt;  // corrupt
    }
  }
}

}  // namespace

// The spans are stored, not the data, so the tables must outlive this object and its copies.
PageBundle::PageBundle(std::span<const BundleFile> files, std::span<const HashSource> bundle_hashes,
                       std::span<const PageHashes> page_hashes)
    : files_(files), bundle_hashes_(bundle_hashes), page_hashes_(page_hashes) {}

std::optional<std::string> PageBundle::Lookup(std::string_view path) const {
  for (const BundleFile& file : files_) {
    // The first entry with this path decides, even if its stream does not decode.
    if (file.path == path) {
      return DecompressWhole(file.brotli);
    }
  }
  return std::nullopt;
}

std::vector<HashSource> PageBundle::HashesFor(std::string_view page_path) const {
  std::vector<HashSource> sources;
  for (const PageHashes& page : page_hashes_) {
    if (page.page == page_path) {
      sources.insert(sources.end(), page.sources.begin(), page.sources.end());
      // Only the first list for a page is used; the bundle-wide sources follow in either case.
      break;
    }
  }
  sources.insert(sources.end(), bundle_hashes_.begin(), bundle_hashes_.end());
  return sources;
}

}  // namespace av
