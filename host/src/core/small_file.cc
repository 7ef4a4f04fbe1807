/*
 * Reads a path through one descriptor that is opened first and examined afterwards, so that the
 * checks and the reads concern the same file even if the path is replaced meanwhile. The size is
 * tested from fstat before the buffer is made and again after reading, since a file can grow in
 * between. Only ENOENT on opening becomes an empty optional; other failures become an Error.
 */
#include "core/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace av {
namespace {

Error TooLarge(const std::string& path, std::size_t max_bytes) {
  return Error{path + " is larger than " + std::to_string(max_bytes) + " bytes"};
}

}  // namespace

Result<std::optional<std::string>> ReadSmallRegularFile(const std::string& path,
                                                        std::size_t max_bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      return std::optional<std::string>();
    }
    return Error{"cannot open " + path + ": " + std::strerror(errno)};
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Error{path + " is not a regular file"};
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    close(fd);
    return TooLarge(path, max_bytes);
  }
  // One byte more than allowed is asked for, to notice a file that grew.
  std::string contents(max_bytes + 1, '\0');
  std::size_t filled = 0;
  // One read() may return less than asked, so this goes on until end of file or a full buffer.
  // With a limit of 64, reaching 65 bytes means the file is too large.
  while (filled < contents.size()) {
    ssize_t got = read(fd, contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      // close() may change errno, so the value is kept for the message first.
      int error_number = errno;
      close(fd);
      return Error{"cannot read " + path + ": " + std::strerror(error_number)};
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  close(fd);
  if (filled > max_bytes) {
    return TooLarge(path, max_bytes);
  }
  contents.resize(filled);
  return std::optional<std::string>(std::move(contents));
}

}  // namespace av
