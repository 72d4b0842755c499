#pragma once
// Writing a file the operator keeps, whole or not at all: the content goes to a temporary in
// the target's folder (so the final rename stays within one file system) and replaces the
// target only once all of it is on disk.
//
// The temporary has no name while it is written (an unnamed file of the folder), so a process
// killed during a save leaves nothing behind. It gets a short name of its own,
// ".qor8-PID-N.tmp", only for the instant between being complete and being renamed over the
// target (or throughout, where the file system has no unnamed files), so a target name of any
// length that the folder allows can be written. Each writer first removes the temporaries
// that dead processes left in its folder, of this pattern and of the older
// ".NAME.tmp-PID-N".

#include <string>
#include <string_view>

namespace qor8 {

class WholeFile {
 public:
  // Opens the temporary at once, so a bad name (52), a missing folder (76), a refused
  // permission (70) or a full disk (61) shows before anything is written. An existing target
  // that may not be written (read-only) is refused with 70, a folder with 75.
  explicit WholeFile(const std::string& path);
  // What Commit() guarantees: a kept file is flushed to disk before and after the rename; a file
  // only exchanged with another program (the mailbox) needs the rename alone, which already
  // shows a reader the whole file or the old one, and so costs no disk wait.
  enum class Durability { kFlushed, kRenameOnly };
  // Whether the open first removes the temporaries that dead processes left in the folder, as
  // every writer of a kept file does; a writer that replaces one file many times a second
  // removes them once, on its own (RemoveStaleTemporaries).
  enum class StaleTemporaries { kRemoved, kLeft };
  WholeFile(const std::string& path, Durability durability,
            StaleTemporaries stale = StaleTemporaries::kRemoved);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Writes `content` to the temporary, flushes it to disk and renames it over the target. On
  // failure (61 disk full, 57 device error, 70 permission) the target is untouched and
  // Commit() may be called again.
  void Commit(std::string_view content);
  // Drops the temporary; the target stays as it was.
  void Abandon();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  void Open(StaleTemporaries stale);
  void OpenNamedTemporary();
  void NameTemporary();

  std::string path_;
  std::string folder_;
  std::string tempPath_;  // empty while the temporary has no name
  int fd_ = -1;
  Durability durability_ = Durability::kFlushed;
};

// Writes a whole file in one go through WholeFile.
void WriteWholeFile(const std::string& path, std::string_view content);

// Removes the temporaries left in `folder` by writers whose process no longer runs.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace qor8
