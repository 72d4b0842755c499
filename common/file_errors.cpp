/*
 * Refuses unusable file names and turns errno values into run-time errors. Opening and writing
 * have separate tables, since an unlisted errno means an access error (75) for an open but a
 * device error (57) for a write. The cases need no break because `Raise` does not return.
 */
#include "common/file_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/run_time_error.h"

namespace qor8 {
namespace {

// `stat` follows symbolic links, and a path it cannot examine counts as no folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool IsBadFileName(const std::string& path) {
  return path.empty() || path.find_first_of("*?\"") != std::string::npos;
}

void CheckFileName(const std::string& path) {
  if (IsBadFileName(path)) Raise(kErrBadFileName);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the part before the slash is empty, so the root is returned by name.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void RaiseOpenError(int err, const std::string& path, bool forWriting) {
  switch (err) {
    case ENOENT:
      // ENOENT does not say which part of the path is missing, so the folder is looked up: if it
      // exists, the file is what is missing.
      if (!forWriting && IsFolder(FolderOf(path))) Raise(kErrFileNotFound);
      Raise(kErrPathNotFound);
    case ENOTDIR: Raise(kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: Raise(kErrPermissionDenied);
    case ENOSPC:
    case EDQUOT: Raise(kErrDiskFull);
    case ENAMETOOLONG: Raise(kErrBadFileName);
    case EIO: Raise(kErrDeviceIO);
    default: Raise(kErrPathFileAccess);
  }
}

void RaiseWriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: Raise(kErrDiskFull);
    case EACCES:
    case EPERM:
    case EROFS: Raise(kErrPermissionDenied);
    case EISDIR:
    case ENOTDIR:
    case EBUSY: Raise(kErrPathFileAccess);
    default: Raise(kErrDeviceIO);
  }
}

bool IsFileError(int number) {
  switch (number) {
    case kErrBadFileName:
    case kErrFileNotFound:
    case kErrDeviceIO:
    case kErrDiskFull:
    case kErrPermissionDenied:
    case kErrDiskNotReady:
    case kErrPathFileAccess:
    case kErrPathNotFound: return true;
    default: return false;
  }
}

}  // namespace qor8
