#include "board/driver_binding.h"

#include <dlfcn.h>

#include <cstdlib>

#include "common/run_time_error.h"

namespace qor8 {

std::string DriverBinding::LibraryPath() {
  const char* path = std::getenv("QOR8_DAQX_LIBRARY");
  return (path && *path) ? path : "libdaqx.so";
}

void* DriverBinding::Resolve(const char* name) {
  if (const auto found = routines_.find(name); found != routines_.end()) return found->second;
  if (!library_) {
    library_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) Raise(kErrFileNotFound);
  }
  void* routine = dlsym(library_, name);
  if (!routine) throw RunTimeError(kErrRoutineNotFound, kRoutineNotFoundText);
  routines_.emplace(name, routine);
  return routine;
}

}  // namespace qor8
