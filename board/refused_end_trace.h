#pragma once
// The trace an abrupt end leaves when the card that drives refused the drive's 0 (no box could
// say it then), and what the next launch says of it once it has rested the cards.

#include <optional>
#include <string>

namespace qor8 {

// What a launch's rest of the cards came to (RestCardsAtLaunch).
enum class LaunchRest : unsigned char { kNotRested, kTaken, kRefused, kNoCard };

class RefusedEndTrace {
 public:
  // The trace at `path`, left by `program` for the card `card`. What it writes is made here, so
  // that Leave allocates nothing.
  RefusedEndTrace(std::string path, const std::string& program, const std::string& card);

  // Writes the trace with open, write and close only: a signal's or a fault's handler may call it.
  void Leave() const noexcept;

  // The text of the box the next launch shows for the trace at `path` given its rest, and the
  // trace removed; nullopt when there is none.
  static std::optional<std::string> Take(const std::string& path, LaunchRest rest);

 private:
  std::string path_;
  std::string content_;  // the program's name, then the card's, a line each
};

}  // namespace qor8
