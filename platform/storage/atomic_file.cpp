// POSIX implementation of the atomic write: temporary in the same folder, fsync, rename, fsync dir.
#include "platform/storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace eng {
namespace {
// Writes files so that a reader finds either the old contents or the new, and reads them back
// under a size limit. WriteFileAtomic fills a temporary in the target's own folder, flushes and
// closes it, renames it over the target, then flushes the folder; RemoveStaleTemporaries later
// deletes the temporaries that an interrupted run left, recognising them by name. ReadWholeFile
// does the reading and sorts the result into Ok, Missing or Unreadable, and ReadFile reduces that
// to an optional. Failure reasons travel through errno, so each must be turned into text before
// another system call can overwrite it.
std::string ErrnoText() { return std::strerror(errno); }

// The rename's directory entry lives in this folder, which is why it is the one flushed: "a/b"
// gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write may accept only part of the data, so the loop advances past what was taken until nothing
// is left. Zero bytes succeed at once, which makes an empty file valid output.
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

// The suffix mkstemp fills in: six characters of [A-Za-z0-9._] after ".tmp.".
constexpr std::string_view kTempTag = ".tmp.";
constexpr std::size_t kTempRandom = 6;

// Matches from the end of the name: "save.json.tmp.a1B2c3" has ".tmp." just before its last six
// characters. The extra 1 in the length check demands at least one character of real name, so
// ".tmp.a1B2c3" alone does not match.
bool IsOurTemporary(std::string_view name) {
  if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return true;  // older fixed name
  if (name.size() < kTempTag.size() + kTempRandom + 1) return false;
  std::string_view tag = name.substr(name.size() - kTempRandom - kTempTag.size(), kTempTag.size());
  if (tag != kTempTag) return false;
  for (char c : name.substr(name.size() - kTempRandom))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')) return false;
  return true;
}

bool FsyncFolder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  int rc;
  do rc = ::fsync(dfd);
  while (rc != 0 && errno == EINTR);
  // close may change errno, and the caller logs the fsync error after this returns.
  int saved = errno;
  ::close(dfd);
  errno = saved;
  return rc == 0;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  std::string tmp = path + std::string(kTempTag) + std::string(kTempRandom, 'X');
  // mkostemp replaces the X's inside tmp itself, so tmp then holds the real name that rename and
  // unlink need.
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    Log::Error("Cannot write " + path + ": cannot create a temporary beside it: " + ErrnoText());
    return false;
  }
  ::fchmod(fd, 0644);  // mkostemp makes it 0600; the file it replaces was created 0644
  auto fail = [&](const char* step) {
    // Taken first, because close and unlink below may overwrite errno.
    std::string why = ErrnoText();
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    Log::Error("Cannot write " + path + ": " + step + " failed: " + why + "; the previous file is kept");
    return false;
  };
  if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("write");
  if (::fsync(fd) != 0) return fail("flush");
  int rc = ::close(fd);
  // The descriptor is given up even if close failed; -1 keeps fail from closing a number that may
  // by then belong to another file.
  fd = -1;
  if (rc != 0) return fail("close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  // The new contents are in place; without this flush a power cut could still bring back the
  // old directory entry, so it counts as a failed save.
  if (!FsyncFolder(FolderOf(path))) {
    // Reported here and not through fail: after the rename the temporary's name is gone and the
    // previous file has been replaced.
    Log::Error("Cannot write " + path + ": flushing its folder failed: " + ErrnoText());
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view text) {
  return WriteFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  // Names are gathered before anything is deleted, since POSIX leaves it open what readdir returns
  // for entries removed during the scan.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (IsOurTemporary(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(d);
  int removed = 0;
  for (const std::string& n : names) {
    const std::string p = folder + "/" + n;
    struct stat st {};
    // lstat does not follow links, so a symbolic link or folder with a matching name is left
    // alone.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(p.c_str()) == 0) {
      ++removed;
      Log::Warning("Removed " + p + ", left behind by an interrupted save");
    }
  }
  return removed;
}

FileRead ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  auto unreadable = [&](std::string why) {
    r.outcome = ReadOutcome::Unreadable;
    r.why = std::move(why);
    r.bytes.clear();
    return r;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      r.outcome = ReadOutcome::Missing;
      r.why = "no such file";
      return r;
    }
    return unreadable(ErrnoText());
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    std::string why = ErrnoText();
    ::close(fd);
    return unreadable(why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return unreadable(S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file");
  }
  // Refuses an oversized file before reserving memory for it; the check inside the read loop
  // covers a file whose real length exceeds this figure.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return unreadable(std::to_string(st.st_size) + " bytes is more than the " + std::to_string(maxBytes) + " allowed");
  }
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = ErrnoText();
      ::close(fd);
      return unreadable(why);
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while we read
      ::close(fd);
      return unreadable("larger than the " + std::to_string(maxBytes) + " bytes allowed");
    }
    r.bytes.insert(r.bytes.end(), buf, buf + n);
  }
  ::close(fd);
  r.outcome = ReadOutcome::Ok;
  return r;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes) {
  FileRead r = ReadWholeFile(path, maxBytes);
  // Only Unreadable is logged; a missing file is an ordinary answer and gives a silent nullopt.
  if (r.outcome == ReadOutcome::Ok) return std::move(r.bytes);
  if (r.outcome == ReadOutcome::Unreadable) Log::Error("Cannot read " + path + ": " + r.why);
  return std::nullopt;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathPresent(const std::string& path) {
  struct stat st {};
  // lstat counts a dangling link as present. ENOTDIR means a parent in the path is not a folder,
  // so nothing can exist there either.
  return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace eng
