#pragma once
// What the simulated card's log says of the drive.

#include <algorithm>
#include <string>
#include <vector>

#include "board/board_test_support.h"

namespace qor8::testing {

// The words latched in one half of card 0's drive register, in order: half 0 the drive
// attenuator word, half 1 the second word (Qor8Jov's amplitude).
inline std::vector<int> DriveRegisterWords(const std::vector<std::string>& log, int half) {
  std::vector<int> words;
  for (const std::string& line : log) {
    const auto f = Fields(line);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") words.push_back(std::stoi(f[2 + half]));
  }
  return words;
}

// The drive attenuator words latched on card 0, in order.
inline std::vector<int> DriveWords(const std::vector<std::string>& log) { return DriveRegisterWords(log, 0); }

// The last of them; -1 before the first.
inline int LastDriveWord(const std::vector<std::string>& log) {
  const auto words = DriveWords(log);
  return words.empty() ? -1 : words.back();
}

// The second words latched on card 0 (Qor8Jov's amplitude), in order.
inline std::vector<int> SecondHalfWords(const std::vector<std::string>& log) { return DriveRegisterWords(log, 1); }

// The larger of the two words last latched in card 0's drive register (the random and shock
// attenuator word is the first, the sine amplitude word the second): 0 once the drive is off;
// -1 before the first.
inline int LastDriveRegister(const std::vector<std::string>& log) {
  for (auto line = log.rbegin(); line != log.rend(); ++line) {
    const auto f = Fields(*line);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") return std::max(std::stoi(f[2]), std::stoi(f[3]));
  }
  return -1;
}

}  // namespace qor8::testing
