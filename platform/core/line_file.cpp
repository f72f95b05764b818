// POSIX implementation of the line file: O_APPEND, one write per line, truncate back on failure.
#include "platform/core/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {
std::string ErrnoText() { return std::strerror(errno); }

// Offset just past the last newline of the first `size` bytes of fd (0 when there is none).
bool EndOfLastLine(int fd, std::size_t size, std::size_t* end) {
  char buf[4096];
  std::size_t pos = size;
  while (pos > 0) {
    const std::size_t n = pos < sizeof buf ? pos : sizeof buf;
    ssize_t got = ::pread(fd, buf, n, off_t(pos - n));
    if (got < 0 && errno == EINTR) continue;
    if (got != ssize_t(n)) return false;
    for (std::size_t i = n; i > 0; --i)
      if (buf[i - 1] == '\n') {
        *end = pos - n + i;
        return true;
      }
    pos -= n;
  }
  *end = 0;
  return true;
}
}  // namespace

bool LineFile::Open(const std::string& path, std::size_t maxBytes, std::string* why, std::size_t* cutBytes) {
  Close();
  if (cutBytes) *cutBytes = 0;
  auto fail = [&](std::string reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (why) *why = std::move(reason);
    return false;
  };
  // O_NONBLOCK: opening a FIFO would otherwise wait for a reader for ever. Read access is for
  // finding a torn last line.
  fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd_ < 0) return fail(errno == ENXIO ? "not a regular file" : ErrnoText());
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return fail(ErrnoText());
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file");
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = std::size_t(st.st_size);
  if (size_ > 0) {
    std::size_t end = size_;
    if (!EndOfLastLine(fd_, size_, &end)) return fail("cannot read its end: " + ErrnoText());
    if (end != size_) {
      if (::ftruncate(fd_, off_t(end)) != 0) return fail("cannot cut its torn last line: " + ErrnoText());
      if (cutBytes) *cutBytes = size_ - end;
      size_ = end;
    }
  }
  path_ = path;
  maxBytes_ = maxBytes;
  return true;
}

void LineFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  torn_ = false;
}

bool LineFile::Rotate(std::string* why) {
  const std::string path = path_;
  const std::size_t cap = maxBytes_;
  if (::rename(path.c_str(), (path + ".1").c_str()) != 0) {
    if (why) *why = "cannot rotate: " + ErrnoText();
    return false;
  }
  return Open(path, cap, why);
}

bool LineFile::Append(std::string_view line, std::string* why) {
  if (fd_ < 0) {
    if (why) *why = "not open";
    return false;
  }
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  if (torn_) {
    if (::ftruncate(fd_, off_t(size_)) != 0) {
      if (why) *why = "cannot take back a torn line: " + ErrnoText();
      return false;
    }
    torn_ = false;
  }
  if (size_ > 0 && size_ + text.size() > maxBytes_ && !Rotate(why)) return false;
  const std::size_t before = size_;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      const std::string reason = ErrnoText();
      // Take back the part that landed, so the file never ends inside a line; when even that
      // fails the next line tries it first.
      if (done > 0 && ::ftruncate(fd_, off_t(before)) != 0) torn_ = true;
      if (why) *why = reason;
      return false;
    }
    done += std::size_t(n);
  }
  size_ = before + done;
  return true;
}

}  // namespace eng
