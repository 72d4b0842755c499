#pragma once
// Run-time errors: every failure that a routine may catch and report in a box.

#include <stdexcept>
#include <string>

namespace qor8 {

// Standard error numbers used across the programs.
enum ErrorNumber : int {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrBadFileName = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIO = 57,
  kErrDiskFull = 61,
  kErrPastEnd = 62,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrBoard = 100,
  kErrPrinter = 482,
  kErrCancelSelected = 32755,
};

// The standard description of an error number ("Application-defined or object-defined
// error" for a number without one).
std::string StandardDescription(int number);

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int number) : RunTimeError(number, StandardDescription(number)) {}
  RunTimeError(int number, const std::string& description)
      : std::runtime_error(description), number_(number), description_(description) {}

  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

[[noreturn]] inline void Raise(int number) { throw RunTimeError(number); }

}  // namespace qor8
