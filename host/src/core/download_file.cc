/*
 * Takes a download from an empty reserved file to its finished name. Reserve() makes a new ".part"
 * file and Reopen() takes up an old one; Write() then adds bytes at the file position, and the
 * work ends in Keep(), Discard() or plain destruction, which leaves the file for a later Reopen().
 * A reopened file starts at position 0, so TruncateTo() has to come before its first Write(). The
 * ".part" name is derived from base_name_ and number_.
 */
#include "core/download_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/download_name.h"
#include "core/download_request.h"

namespace av {
namespace {

// Enough numbered names for any real folder; past this something is wrong.
constexpr unsigned kMaxNameNumber = 9999;
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 20;

Error Failed(const std::string& what, int error_number) {
  return Error{DownloadFailedText(what + ": " + std::strerror(error_number))};
}

// Any failure other than ENOENT counts as taken, so Reserve() skips a name it cannot check. A
// symlink counts even when its target is missing.
bool ExistsAt(int folder_fd, const std::string& name) {
  struct stat info {};
  return fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Moves `from` to `to` in one folder unless `to` exists; errno is EEXIST
// when it does.
bool MoveWithoutReplacing(int folder_fd, const std::string& from, const std::string& to) {
  if (renameat2(folder_fd, from.c_str(), folder_fd, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EINVAL and ENOSYS mean that this kind of rename is not supported, so only they lead to the
  // link below. Any other errno, EEXIST above all, goes back for Keep() to read.
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing
  // name just as well.
  if (linkat(folder_fd, from.c_str(), folder_fd, to.c_str(), 0) != 0) {
    return false;
  }
  unlinkat(folder_fd, from.c_str(), 0);
  return true;
}

int OpenFolder(const std::string& folder) {
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::string UserDownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr && folder[0] == '/') {
    return folder;
  }
  return std::string(g_get_home_dir()) + "/Downloads";
}

PartFile::PartFile(int folder_fd, int fd, std::string folder, std::string base_name,
                   unsigned number)
    : folder_fd_(folder_fd),
      fd_(fd),
      folder_(std::move(folder)),
      base_name_(std::move(base_name)),
      number_(number) {
  part_path_ = folder_ + "/" + PartName();
}

// Leaves -1 in the source, so that its destructor does not close descriptors this object now owns.
PartFile::PartFile(PartFile&& other) noexcept
    : folder_fd_(std::exchange(other.folder_fd_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      folder_(std::move(other.folder_)),
      base_name_(std::move(other.base_name_)),
      number_(other.number_),
      part_path_(std::move(other.part_path_)) {}

PartFile& PartFile::operator=(PartFile&& other) noexcept {
  if (this != &other) {
    // The old descriptors would leak if they were overwritten while open. The old ".part" file
    // stays on disk.
    Close();
    folder_fd_ = std::exchange(other.folder_fd_, -1);
    fd_ = std::exchange(other.fd_, -1);
    folder_ = std::move(other.folder_);
    base_name_ = std::move(other.base_name_);
    number_ = other.number_;
    part_path_ = std::move(other.part_path_);
  }
  return *this;
}

PartFile::~PartFile() { Close(); }

void PartFile::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (folder_fd_ >= 0) {
    close(folder_fd_);
    folder_fd_ = -1;
  }
}

std::string PartFile::PartName() const {
  // The number goes in before the suffix, so "app.zip" with 1 gives "app (1).zip.part" and not
  // "app.zip (1).part".
  return NumberedName(base_name_, number_) + std::string(kPartSuffix);
}

Result<PartFile> PartFile::Reserve(const std::string& folder, const std::string& base_name) {
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return Failed("cannot create the folder " + folder, errno);
  }
  int folder_fd = OpenFolder(folder);
  if (folder_fd < 0) {
    return Failed("cannot open the folder " + folder, errno);
  }
  for (unsigned n = 0; n <= kMaxNameNumber; ++n) {
    std::string name = NumberedName(base_name, n);
    // Only the final name is looked up; the ".part" name is tested by creating it below. With
    // "app.zip.part" present, 0 fails there with EEXIST and 1 is tried.
    if (ExistsAt(folder_fd, name)) {
      continue;
    }
    std::string part = name + std::string(kPartSuffix);
    // O_EXCL makes the check and the creation one step, so of two processes trying the same name
    // one gets EEXIST and moves on.
    int fd = openat(folder_fd, part.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd >= 0) {
      return PartFile(folder_fd, fd, folder, base_name, n);
    }
    if (errno != EEXIST) {
      // Saved first because close() may change errno.
      int error_number = errno;
      close(folder_fd);
      std::string path = folder;
      path += "/";
      path += part;
      return Failed("cannot create " + path, error_number);
    }
  }
  close(folder_fd);
  return Error{DownloadFailedText("no free file name for " + base_name + " in " + folder)};
}

Result<PartFile> PartFile::Reopen(const std::string& part_path, std::uint64_t max_bytes) {
  if (!g_path_is_absolute(part_path.c_str()) || !part_path.ends_with(kPartSuffix)) {
    return Error{DownloadFailedText("not a partial download: " + part_path)};
  }
  gchar* folder_text = g_path_get_dirname(part_path.c_str());
  gchar* file_text = g_path_get_basename(part_path.c_str());
  std::string folder = folder_text;
  std::string file = file_text;
  g_free(folder_text);
  g_free(file_text);
  std::string base_name = file.substr(0, file.size() - kPartSuffix.size());
  if (base_name.empty()) {
    return Error{DownloadFailedText("not a partial download: " + part_path)};
  }
  int folder_fd = OpenFolder(folder);
  if (folder_fd < 0) {
    return Failed("cannot open the folder " + folder, errno);
  }
  int fd = openat(folder_fd, file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    int error_number = errno;
    close(folder_fd);
    return Failed("cannot open " + part_path, error_number);
  }
  // Owns both descriptors from here, so the early returns below close them. The number is 0
  // because a " (n)" is already part of the name: "app (1).zip.part" has the base name "app
  // (1).zip", and if that is taken Keep() tries "app (1) (1).zip".
  PartFile part(folder_fd, fd, folder, base_name, 0);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return Error{DownloadFailedText(part_path + " is not a regular file")};
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    // Something else wrote to it: its bytes cannot be trusted to continue.
    part.Discard();
    return Error{DownloadFailedText(part_path + " holds more than was recorded")};
  }
  // Writes block as usual; O_NONBLOCK only kept the open from waiting.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return part;
}

Result<std::uint64_t> PartFile::Size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    return Failed("cannot read the size of " + part_path_, errno);
  }
  return static_cast<std::uint64_t>(info.st_size);
}

Status PartFile::TruncateTo(std::uint64_t bytes) {
  // A file already of that size is not truncated: ext4 flushes a file that
  // was truncated to nothing when it is closed, which for a large download
  // costs a moment right when the user waits for it.
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    return Failed("cannot cut " + part_path_, errno);
  }
  if (static_cast<std::uint64_t>(info.st_size) != bytes &&
      ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
    return Failed("cannot cut " + part_path_, errno);
  }
  // The position moves even when the size was already right, because write() continues from it.
  if (lseek(fd_, static_cast<off_t>(bytes), SEEK_SET) < 0) {
    return Failed("cannot cut " + part_path_, errno);
  }
  return Status::Ok();
}

Status PartFile::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped. After an
    // error, part of the data may already be in the file.
    ssize_t put = write(fd_, bytes, size);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0) {
      return Failed("cannot write " + part_path_, errno);
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return Status::Ok();
}

Status PartFile::ReadPrefix(
    std::uint64_t bytes, const std::function<void(const unsigned char*, std::size_t)>& sink) const {
  std::vector<unsigned char> buffer(kReadChunkBytes);
  std::uint64_t offset = 0;
  while (offset < bytes) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), bytes - offset));
    // pread() leaves the file position alone, so a later Write() still goes where it would have.
    ssize_t got = pread(fd_, buffer.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return Failed("cannot read " + part_path_, errno);
    }
    if (got == 0) {
      return Error{DownloadFailedText(part_path_ + " is shorter than expected")};
    }
    sink(buffer.data(), static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  return Status::Ok();
}

// Compares device and inode, which together identify a file, so another file or a link under the
// same name does not pass.
bool PartFile::StillNamed() const {
  struct stat named {};
  struct stat ours {};
  return fstatat(folder_fd_, PartName().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd_, &ours) == 0 && named.st_dev == ours.st_dev && named.st_ino == ours.st_ino;
}

Result<std::string> PartFile::Keep() {
  struct stat info {};
  // Works on the descriptor, so a file swapped in under the name keeps its mode. The mask turns
  // 0755 into 0644 and also drops bits such as set-user-ID.
  if (fstat(fd_, &info) != 0 || fchmod(fd_, info.st_mode & 0666) != 0) {
    return Failed("cannot set the permissions of " + part_path_, errno);
  }
  if (!StillNamed()) {
    return Error{DownloadFailedText(part_path_ + " was replaced while downloading")};
  }
  std::string part = PartName();
  // Starts at the reserved number, whose name was free then but may be taken by now: if "a.zip"
  // has appeared, 0 gives EEXIST and 1 gives "a (1).zip".
  for (unsigned n = number_; n <= kMaxNameNumber; ++n) {
    std::string name = NumberedName(base_name_, n);
    if (MoveWithoutReplacing(folder_fd_, part, name)) {
      number_ = n;
      part_path_ = folder_ + "/" + PartName();
      return folder_ + "/" + name;
    }
    if (errno != EEXIST) {
      return Failed("cannot rename " + part_path_, errno);
    }
  }
  return Error{DownloadFailedText("no free file name for " + base_name_)};
}

void PartFile::Discard() {
  // The descriptors are -1 after a move or an earlier Discard(), so a second call does nothing.
  if (folder_fd_ >= 0 && fd_ >= 0 && StillNamed()) {
    unlinkat(folder_fd_, PartName().c_str(), 0);
  }
  Close();
}

}  // namespace av
