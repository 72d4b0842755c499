#pragma once
// The trace an abrupt end leaves when the card that drives refused the drive's 0 (no box could
// say it then), and what the next launch says of it once it has rested the cards. It lives in the
// user's data folder, which a logout or a reboot keeps.

#include <optional>
#include <string>
#include <vector>

namespace qor8 {

// What a launch's rest of the cards came to (RestCardsAtLaunch).
enum class LaunchRest : unsigned char { kNotRested, kTaken, kRefused, kNoCard };

class RefusedEndTrace {
 public:
  // The trace at `path`, left by `program` for the card `card`. What it writes and says is made
  // here, so that nothing after allocates, and names the program once its display has gone.
  RefusedEndTrace(std::string path, const std::string& program, const std::string& card);

  // Writes the trace, making its folders when they are not there, with mkdir, open, write and
  // close only: a signal's or a fault's handler may call it. A trace an earlier end left, which
  // no launch has said yet, is kept as it is. True when this call wrote the trace.
  bool Leave() const noexcept;
  // Removes the trace Leave wrote: the card took the 0 after all.
  void Remove() const noexcept;
  // One line on the standard error: the end could not set the drive to 0.
  void SayOnStandardError() const noexcept;

  // The text of the box the next launch shows for the trace at `path` given its rest, and the
  // trace removed; nullopt when there is none.
  static std::optional<std::string> Take(const std::string& path, LaunchRest rest);

 private:
  std::string path_;
  std::vector<std::string> folders_;  // the folders above the trace, outermost first
  std::string content_;               // the program's name, then the card's, a line each
  std::string endLine_;               // what SayOnStandardError writes
};

}  // namespace qor8
