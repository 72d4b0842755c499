/*
 * Looks up a driver routine by name, loading the library at the first lookup and answering repeats
 * from the table. Failures raise and store nothing, so the next call tries again.
 */
#include "board/driver_binding.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "common/run_time_error.h"

namespace qor8 {

std::string DriverBinding::LibraryPath() {
  const char* path = std::getenv("QOR8_DAQX_LIBRARY");
  // An empty variable counts as unset, and the bare name leaves the search to the loader.
  return (path && *path) ? path : "libdaqx.so";
}

// The box only says the card is missing; the reason goes to standard error, once a binding.
void DriverBinding::ReportLoadFailure(const std::string& path) {
  if (loadFailureReported_) return;
  loadFailureReported_ = true;
  // Read straight after the failed dlopen, since another dl call could replace the loader's
  // message.
  const char* reason = dlerror();
  std::fprintf(stderr,
               "The driver library %s could not be loaded: %s\n"
               "Set QOR8_DAQX_LIBRARY to the driver library, or to build/lib/libdaqx-sim.so for "
               "the simulated card.\n",
               path.c_str(), reason ? reason : "no reason given");
}

void* DriverBinding::Resolve(const char* name) {
  if (const auto found = routines_.find(name); found != routines_.end()) return found->second;
  if (!library_) {
    const std::string path = LibraryPath();
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
      ReportLoadFailure(path);
      Raise(kErrFileNotFound);
    }
  }
  void* routine = dlsym(library_, name);
  if (!routine) throw RunTimeError(kErrRoutineNotFound, kRoutineNotFoundText);
  routines_.emplace(name, routine);
  return routine;
}

}  // namespace qor8
