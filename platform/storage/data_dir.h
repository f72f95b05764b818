// The application's persistent data folder: where the save file, the settings store and the log live.
#pragma once
#include <string>

namespace eng {

// The folder path without a trailing separator. Defaults to $XDG_DATA_HOME/brikora, else
// ~/.local/share/brikora (else ./brikora-data when neither variable is set). The folder is
// created on the first call after it is chosen; a failure to create it is logged once.
std::string DataDir();

// Points the data folder elsewhere (the app's --data-dir, tests' temporary folders). The choice
// belongs to the running engine and ends with it; an engine started inside another uses the outer
// one's folder unless it chooses its own, and with no engine running the choice is the process's
// (the folder every engine uses that chooses none). An empty path drops the choice. Call it
// before anything has read or written data.
void SetDataDir(const std::string& path);

// Takes an advisory lock on the data folder ("<folder>/brikora.lock") for the rest of the
// process, so that two games never write one save. Busy when another process holds it;
// Unavailable (with the reason) when the lock file cannot be opened or locked at all, in which
// case the caller may go on without it. Taking it again in the same process is Taken.
enum class DataDirLock { Taken, Busy, Unavailable };
DataDirLock LockDataDir(std::string* why = nullptr);

// The same lock on a folder named outright, held only while this object lives: for tools that
// write into a data folder (the save tool), so that no game starts on it meanwhile and clears
// their temporary files. The folder is not created. A folder this process already holds by
// LockDataDir counts as Taken. A busy lock is tried again for up to `waitSeconds` (steady
// clock): another tool holds it for moments, a running game for as long as it runs.
class ScopedFolderLock {
 public:
  explicit ScopedFolderLock(const std::string& folder, double waitSeconds = 0.0);
  ~ScopedFolderLock();
  ScopedFolderLock(const ScopedFolderLock&) = delete;
  ScopedFolderLock& operator=(const ScopedFolderLock&) = delete;

  DataDirLock state() const { return state_; }
  const std::string& why() const { return why_; }  // set unless Taken

 private:
  DataDirLock state_ = DataDirLock::Unavailable;
  std::string why_;
  int fd_ = -1;  // ours to close; -1 when the process-wide lock covers the folder
};

}  // namespace eng
