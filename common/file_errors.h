#pragma once
// File names that are refused, and the run-time errors of failed file calls, shared by the
// reader and the writers.

#include <string>

namespace qor8 {

// A name that must never be opened or created: empty, or holding "*" or "?" (a dialog pattern
// such as "QorFileR.*" still in the name box) or a double quote (which a file dialog reads as
// the start of a quoted list, so the name typed is not the name the dialog hands back).
bool IsBadFileName(const std::string& path);
// Raises 52 "Bad file name or number" for such a name.
void CheckFileName(const std::string& path);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// The error of a failed open or create of `path` (errno `err`): 53 for a missing file in an
// existing folder when reading, 76 for a missing folder, 70 permission, 61 disk full, 52 a name
// too long, 57 device error, else 75.
[[noreturn]] void RaiseOpenError(int err, const std::string& path, bool forWriting);

// The error of a failed write, flush or rename: 61 disk full (or the file size limit), 70
// permission, 75 access, else 57.
[[noreturn]] void RaiseWriteError(int err);

// True for the errors above, of a file that could not be opened or written where it was named
// (its name, folder, permission, disk or device): another name or place may succeed.
bool IsFileError(int number);

}  // namespace qor8
