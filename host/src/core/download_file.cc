#include "core/download_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/download_name.h"
#include "core/download_request.h"

namespace av {
namespace {

// Enough numbered names for any real folder; past this something is wrong.
constexpr unsigned kMaxNameNumber = 9999;
constexpr std::size_t kReadChunkBytes = std::size_t{64} * 1024;
constexpr std::string_view kPartSuffix = ".part";

Error Failed(const std::string& what, int error_number) {
  return Error{DownloadFailedText(what + ": " + std::strerror(error_number))};
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Moves `from` to `to` unless `to` exists. errno is EEXIST when it does.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing
  // name just as well.
  if (link(from.c_str(), to.c_str()) != 0) {
    return false;
  }
  unlink(from.c_str());
  return true;
}

struct ChecksumDeleter {
  void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
};

}  // namespace

std::string UserDownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr && folder[0] == '/') {
    return folder;
  }
  return std::string(g_get_home_dir()) + "/Downloads";
}

Result<DownloadTarget> ReserveDownloadTarget(const std::string& folder,
                                             const std::string& base_name) {
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return Failed("cannot create the folder " + folder, errno);
  }
  DownloadTarget target{.folder = folder, .base_name = base_name};
  for (unsigned n = 0; n <= kMaxNameNumber; ++n) {
    target.number = n;
    target.name = NumberedName(base_name, n);
    target.part_path = target.FinalPath() + std::string(kPartSuffix);
    if (Exists(target.FinalPath())) {
      continue;
    }
    int fd =
        open(target.part_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      close(fd);
      return target;
    }
    if (errno != EEXIST) {
      return Failed("cannot create " + target.part_path, errno);
    }
  }
  return Error{DownloadFailedText("no free file name for " + base_name + " in " + folder)};
}

Result<DownloadedFile> HashFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return Failed("cannot read " + path, errno);
  }
  std::unique_ptr<GChecksum, ChecksumDeleter> checksum(g_checksum_new(G_CHECKSUM_SHA256));
  std::array<unsigned char, kReadChunkBytes> buffer{};
  DownloadedFile file{.path = path};
  for (;;) {
    ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      int error_number = errno;
      close(fd);
      return Failed("cannot read " + path, error_number);
    }
    if (got == 0) {
      break;
    }
    g_checksum_update(checksum.get(), buffer.data(), got);
    file.bytes += static_cast<std::uint64_t>(got);
  }
  close(fd);
  file.sha256 = g_checksum_get_string(checksum.get());
  return file;
}

Result<DownloadedFile> KeepVerifiedDownload(const DownloadTarget& target,
                                            std::string_view expected_sha256) {
  Result<DownloadedFile> hashed = HashFile(target.part_path);
  if (!hashed.ok()) {
    DiscardDownload(target);
    return hashed.error();
  }
  DownloadedFile file = std::move(hashed).value();
  if (Status same = CompareDigest(target.name, expected_sha256, file.sha256); !same.ok()) {
    DiscardDownload(target);
    return same.error();
  }
  struct stat info {};
  if (stat(target.part_path.c_str(), &info) != 0 ||
      chmod(target.part_path.c_str(), info.st_mode & 0666) != 0) {
    int error_number = errno;
    DiscardDownload(target);
    return Failed("cannot set the permissions of " + target.part_path, error_number);
  }
  for (unsigned n = target.number; n <= kMaxNameNumber; ++n) {
    std::string path = target.folder + "/" + NumberedName(target.base_name, n);
    if (MoveWithoutReplacing(target.part_path, path)) {
      file.path = path;
      return file;
    }
    if (errno != EEXIST) {
      int error_number = errno;
      DiscardDownload(target);
      return Failed("cannot rename " + target.part_path, error_number);
    }
  }
  DiscardDownload(target);
  return Error{DownloadFailedText("no free file name for " + target.base_name)};
}

void DiscardDownload(const DownloadTarget& target) { g_unlink(target.part_path.c_str()); }

}  // namespace av
