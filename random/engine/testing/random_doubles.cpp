/*
 * Fakes the plot save; a forced failure raises first, so it leaves neither a file nor a recorded
 * path.
 */
#include "random/engine/testing/random_doubles.h"

#include <fstream>

#include "common/run_time_error.h"

namespace qor8::testing {

void RecordingRandomForms::SavePlotPicture(const std::string& path) {
  if (failSave) Raise(kErrPathFileAccess);
  std::ofstream(path, std::ios::binary) << "BM";
  savedPictures.push_back(path);
}

}  // namespace qor8::testing
