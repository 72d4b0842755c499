#include "board/refused_end_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <utility>

namespace qor8 {

RefusedEndTrace::RefusedEndTrace(std::string path, const std::string& program, const std::string& card)
    : path_(std::move(path)), content_(program + "\n" + card + "\n") {}

void RefusedEndTrace::Leave() const noexcept {
  const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(file, content_.data(), content_.size());
  ::close(file);
}

std::optional<std::string> RefusedEndTrace::Take(const std::string& path, LaunchRest rest) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string program, card;
  std::getline(in, program);
  std::getline(in, card);
  in.close();
  std::remove(path.c_str());
  if (program.empty()) program = "A Qor-8 controller";
  if (card.empty()) card = "the card that drives the shaker";
  std::string text = "When " + program + " last ended without its Exit (ended by the system, a signal or a fault), " +
                     card + " refused the drive's 0: the shaker may have been left driven.";
  switch (rest) {
    case LaunchRest::kTaken: return text + " The cards have now been rested: their drive is at 0.";
    case LaunchRest::kRefused:
      return text + " The drive's 0 sent to the cards at this start was refused too: the shaker may still be "
                    "driven. Switch the amplifier off.";
    case LaunchRest::kNoCard: return text + " No card answers now, so none could be rested. Check the amplifier.";
    case LaunchRest::kNotRested: break;
  }
  return text;
}

}  // namespace qor8
