#pragma once
// The whole of a file as bytes, for tests that check what the program wrote; empty when the
// file cannot be read.

#include <fstream>
#include <sstream>
#include <string>

namespace qor8 {

inline std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qor8
