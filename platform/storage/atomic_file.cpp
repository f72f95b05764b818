// POSIX implementation of the atomic write: temporary in the same folder, fsync, rename, fsync dir.
#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

namespace eng {
namespace {
std::string ErrnoText() { return std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no error: treat as a full device
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FsyncFolder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  int rc;
  do rc = ::fsync(dfd);
  while (rc != 0 && errno == EINTR);
  int saved = errno;
  ::close(dfd);
  errno = saved;
  return rc == 0;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write " + path + ": cannot create " + tmp + ": " + ErrnoText());
    return false;
  }
  auto fail = [&](const char* step) {
    std::string why = ErrnoText();
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    Log::Error("Cannot write " + path + ": " + step + " failed: " + why + "; the previous file is kept");
    return false;
  };
  if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("write");
  if (::fsync(fd) != 0) return fail("flush");
  int rc = ::close(fd);
  fd = -1;
  if (rc != 0) return fail("close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  // The new contents are in place; without this flush a power cut could still bring back the
  // old directory entry, so it counts as a failed save.
  if (!FsyncFolder(FolderOf(path))) {
    Log::Error("Cannot write " + path + ": flushing its folder failed: " + ErrnoText());
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view text) {
  return WriteFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) Log::Error("Cannot read " + path + ": " + ErrnoText());
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Log::Error("Cannot read " + path + ": not a regular file");
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    Log::Error("Cannot read " + path + ": " + std::to_string(st.st_size) + " bytes is more than the " +
               std::to_string(maxBytes) + " allowed");
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("Cannot read " + path + ": " + ErrnoText());
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while we read
      Log::Error("Cannot read " + path + ": larger than the " + std::to_string(maxBytes) + " bytes allowed");
      ::close(fd);
      return std::nullopt;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace eng
