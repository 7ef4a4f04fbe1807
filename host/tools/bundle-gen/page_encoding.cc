/*
 * Encodes a file's bytes in two independent ways, as a Brotli stream and as a SHA-256 hash source.
 * Both take the length from the view, so NUL bytes count like others.
 */
#include "page_encoding.h"

#include <brotli/encode.h>
#include <glib.h>

namespace av {

Result<std::vector<std::uint8_t>> CompressBrotli(std::string_view bytes) {
  std::size_t capacity = BrotliEncoderMaxCompressedSize(bytes.size());
  if (capacity == 0) {
    return Error{"file too large to compress in one piece"};
  }
  std::vector<std::uint8_t> stream(capacity);
  // In and out: the room in `stream` on entry, the bytes written on return, to which the buffer is
  // then cut.
  std::size_t size = capacity;
  // BROTLI_MAX_WINDOW_BITS (24) is the largest window a standard decoder
  // accepts; the large-window extension would make a non-standard stream.
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &size, stream.data())) {
    return Error{"Brotli compression failed"};
  }
  stream.resize(size);
  return stream;
}

std::string Sha256HashSource(std::string_view bytes) {
  guint8 digest[32];
  gsize digest_size = sizeof(digest);
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  g_checksum_get_digest(checksum, digest, &digest_size);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, digest_size);
  // The single quotes belong to the source; 32 digest bytes make 44 Base64 characters, the last
  // one "=".
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

}  // namespace av
