/*
 * Supplies the text for an error number. The one-argument RunTimeError constructor calls it, so
 * Raise(6) throws with the description "Overflow", while the two-argument constructor takes its
 * own text and bypasses this table.
 */
#include "common/run_time_error.h"

namespace qor8 {

std::string StandardDescription(int number) {
  switch (number) {
    case kErrInvalidCall: return "Invalid procedure call or argument";
    case kErrOverflow: return "Overflow";
    case kErrOutOfMemory: return "Out of memory";
    case kErrSubscript: return "Subscript out of range";
    case kErrDivisionByZero: return "Division by zero";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrBadFileName: return "Bad file name or number";
    case kErrFileNotFound: return "File not found";
    case kErrFileAlreadyOpen: return "File already open";
    case kErrDeviceIO: return "Device I/O error";
    case kErrDiskFull: return "Disk full";
    case kErrPastEnd: return "Input past end of file";
    case kErrPermissionDenied: return "Permission denied";
    case kErrDiskNotReady: return "Disk not ready";
    case kErrPathFileAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    case kErrPrinter: return "Printer error";
    case kErrCancelSelected: return "Cancel was selected.";
    // Also reached by kErrBoard (100), which is in the enum but has no case here; a clearer text
    // for it must be passed to RunTimeError directly.
    default: return "Application-defined or object-defined error";
  }
}

}  // namespace qor8
