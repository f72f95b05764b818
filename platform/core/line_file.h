// Append-only files of lines (the engine log, analytics events) that stay readable through kills
// and full disks: every line lands whole or not at all, a torn last line left by an earlier run
// is cut off when the file is opened, and a file past its size cap is rotated to "<path>.1".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class LineFile {
 public:
  static constexpr std::size_t kDefaultMaxBytes = std::size_t(4) << 20;

  LineFile() = default;
  ~LineFile() { Close(); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens (creating) a regular file for appending, never blocking: a FIFO, device or folder at
  // `path` is refused with a reason in *why. `cutBytes` (when given) receives how many bytes of a
  // torn last line were removed.
  bool Open(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes, std::string* why = nullptr,
            std::size_t* cutBytes = nullptr);
  void Close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  std::size_t size() const { return size_; }

  // Appends `line` and a newline in one write. On failure (a full disk, an I/O error) whatever
  // part of it reached the file is taken back, the file is as before, *why says what failed and
  // the result is false; later lines are tried again.
  bool Append(std::string_view line, std::string* why = nullptr);

 private:
  bool Rotate(std::string* why);

  int fd_ = -1;
  std::string path_;
  std::size_t maxBytes_ = kDefaultMaxBytes;
  std::size_t size_ = 0;  // bytes of whole lines
  bool torn_ = false;     // a failed line could not be taken back yet
};

}  // namespace eng
