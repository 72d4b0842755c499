#pragma once
// What the simulated card's log says of the drive.

#include <string>
#include <vector>

#include "board/board_test_support.h"

namespace qor8::testing {

// The drive attenuator words latched on card 0, in order.
inline std::vector<int> DriveWords(const std::vector<std::string>& log) {
  std::vector<int> words;
  for (const std::string& line : log) {
    const auto f = Fields(line);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") words.push_back(std::stoi(f[2]));
  }
  return words;
}

// The last of them; -1 before the first.
inline int LastDriveWord(const std::vector<std::string>& log) {
  const auto words = DriveWords(log);
  return words.empty() ? -1 : words.back();
}

}  // namespace qor8::testing
