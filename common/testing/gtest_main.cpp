// The main of every GoogleTest program: its tests run with a runtime folder (XDG_RUNTIME_DIR) of
// this process's own, so that the lock a controller under test takes meets neither another
// test process's controllers nor a controller the user has running; the same folder is the data
// folder (XDG_DATA_HOME), so a test that names no mailbox never meets the user's (nor its lock).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  std::string folder = ((error ? std::filesystem::path("/tmp") : temp) / "qor8-runtime-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {  // mode 0700, as a runtime folder must be
    std::perror("qor8 tests: no runtime folder");
    return 1;
  }
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(folder, error);
  return result;
}
