#pragma once
// A fresh, empty scratch folder unique to the running test and process, made the working
// folder while the object lives; afterwards the previous working folder is back and the
// scratch folder is gone.

#include <filesystem>
#include <string>

#include "common/testing/scratch_path.h"

namespace qor8 {

class ScratchWorkingFolder {
 public:
  explicit ScratchWorkingFolder(const std::string& prefix = "qor8_")
      : path_(ScratchPath(prefix)), previous_(std::filesystem::current_path().string()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
  ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace qor8
