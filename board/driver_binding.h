#pragma once
// Binds the driver routines by name at their first call: the library is QOR8_DAQX_LIBRARY
// or "libdaqx.so" on the library search path; when it cannot be loaded, the library tried and
// the loader's reason are written to standard error (once a binding). The library handle is process-wide (the
// loader shares it); each binding keeps its own table of resolved routines.

#include <map>
#include <string>

namespace qor8 {

// Raised when a routine is missing from the driver library (the library itself missing
// raises 53 "File not found").
inline constexpr int kErrRoutineNotFound = 453;
inline constexpr const char* kRoutineNotFoundText = "Specified DLL function not found";

class DriverBinding {
 public:
  // The routine `name` as a pointer of type Fn*; raises 53 or 453.
  template <class Fn>
  Fn* Routine(const char* name) {
    return reinterpret_cast<Fn*>(Resolve(name));
  }

  // The library that the next first call will load.
  static std::string LibraryPath();

 private:
  void* Resolve(const char* name);
  void ReportLoadFailure(const std::string& path);

  void* library_ = nullptr;
  bool loadFailureReported_ = false;
  std::map<std::string, void*, std::less<>> routines_;
};

}  // namespace qor8
