/*
 * Replaces a file by filling a temporary beside it and renaming that over the target. Open()
 * checks the target and obtains the temporary, Commit() fills, names and renames it, and
 * Abandon(), also run by the destructor, drops it. Two members carry the state between them: fd_
 * is negative when there is no temporary, and tempPath_ is empty while an open one has no name.
 */
#include "common/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/file_errors.h"
#include "common/run_time_error.h"

namespace qor8 {
namespace {

// ShortTemporaryName builds names from the first two and TemporaryOwner recognizes leftovers by
// them, so both must keep to one pattern.
constexpr std::string_view kTempPrefix = ".qor8-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kOldTempMark = ".tmp-";

// Tells apart the temporaries of one process, also when several threads save at once; the PID
// tells processes apart.
std::atomic<unsigned> tempCounter{0};

std::string ShortTemporaryName(const std::string& folder) {
  return folder + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(tempCounter++) + std::string(kTempSuffix);
}

// Parses "PID-N" of a whole text; 0 when it is not of that form.
pid_t PidOfPidCounter(std::string_view text) {
  const auto dash = text.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == text.size()) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != dash && (text[i] < '0' || text[i] > '9')) return 0;
  }
  // At most nine digits, so the number fits pid_t: "123-4" gives 123, a ten-digit PID gives 0.
  if (dash > 9) return 0;
  return static_cast<pid_t>(std::atol(std::string(text.substr(0, dash)).c_str()));
}

// The process that made a temporary of either pattern, or 0 for any other name.
pid_t TemporaryOwner(std::string_view name) {
  if (name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
      name.ends_with(kTempSuffix)) {
    return PidOfPidCounter(name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() -
                                                               kTempSuffix.size()));
  }
  // The last mark counts, since NAME may itself contain ".tmp-"; ".a.tmp-12-3" has it at 2 and
  // yields 12.
  const auto mark = name.rfind(kOldTempMark);
  if (name.starts_with('.') && mark != std::string_view::npos && mark > 1) {
    return PidOfPidCounter(name.substr(mark + kOldTempMark.size()));
  }
  return 0;
}

// Signal 0 only probes. A process of another user fails with EPERM but is alive, so ESRCH alone
// counts as gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// NameTemporary reaches the unnamed file through /proc/self/fd; without that folder the temporary
// must have a name from the start.
bool HasUnnamedFiles() { return ::access("/proc/self/fd", F_OK) == 0; }

}  // namespace

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner > 0 && owner != self && ProcessIsGone(owner)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

WholeFile::WholeFile(const std::string& path) : path_(path), folder_(FolderOf(path)) {
  Open(StaleTemporaries::kRemoved);
}

WholeFile::WholeFile(const std::string& path, Durability durability, StaleTemporaries stale)
    : path_(path), folder_(FolderOf(path)), durability_(durability) {
  Open(stale);
}

void WholeFile::Open(StaleTemporaries stale) {
  const std::string& path = path_;
  CheckFileName(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) RaiseOpenError(errno, path, true);
  if (exists && S_ISDIR(st.st_mode)) Raise(kErrPathFileAccess);
  // The rename needs write permission on the folder only, so without this check a read-only target
  // would be replaced.
  if (exists && ::access(path.c_str(), W_OK) != 0) RaiseOpenError(errno, path, true);

  if (stale == StaleTemporaries::kRemoved) RemoveStaleTemporaries(folder_);
  if (HasUnnamedFiles()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // These three errors mean that unnamed files are not supported here; fd_ stays negative and
    // the named temporary takes over.
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      RaiseOpenError(errno, path, true);
    }
  }
  if (fd_ < 0) OpenNamedTemporary();
  if (exists) ::fchmod(fd_, st.st_mode & 07777);  // the replaced file keeps its permissions
}

WholeFile::~WholeFile() { Abandon(); }

void WholeFile::OpenNamedTemporary() {
  for (;;) {
    tempPath_ = ShortTemporaryName(folder_);
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) {
      tempPath_.clear();
      RaiseOpenError(errno, path_, true);
    }
  }
}

// Gives the complete unnamed temporary its short name, ready for the rename.
void WholeFile::NameTemporary() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (;;) {
    const std::string name = ShortTemporaryName(folder_);
    // The flag makes linkat follow the /proc link to the open file instead of linking the link
    // itself. An existing name is never overwritten, so a clash just tries the next counter.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = name;
      return;
    }
    if (errno != EEXIST) RaiseWriteError(errno);
  }
}

void WholeFile::Commit(std::string_view content) {
  if (fd_ < 0) Raise(kErrBadFileName);
  // Together with writing from offset 0, this lets a repeated Commit() start afresh after a
  // partial write.
  if (::ftruncate(fd_, 0) != 0) RaiseWriteError(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::pwrite(fd_, content.data() + done, content.size() - done,
                               static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseWriteError(errno);
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a power loss could leave the target's name on incomplete
  // content.
  if (durability_ == Durability::kFlushed && ::fsync(fd_) != 0) RaiseWriteError(errno);
  // After a failed rename the temporary already has its name, and a repeated call goes straight to
  // the rename.
  if (tempPath_.empty()) NameTemporary();
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) RaiseWriteError(errno);
  ::close(fd_);
  // From here Abandon() does nothing, and another Commit() raises kErrBadFileName.
  fd_ = -1;
  tempPath_.clear();
  if (durability_ == Durability::kRenameOnly) return;
  // Make the rename itself durable; a failure here loses nothing already written.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void WholeFile::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  // An unnamed temporary vanishes with the close above; only a named one has to be unlinked.
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

void WriteWholeFile(const std::string& path, std::string_view content) {
  WholeFile file(path);
  file.Commit(content);
}

}  // namespace qor8
