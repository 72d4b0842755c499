/*
 * Keeps a two-line note on disk, program then card, from an end where the drive's 0 was refused
 * until a later launch reports it. The constructor builds the folder list and texts in advance, so
 * Leave, Remove and SayOnStandardError need just system calls on ready strings. Take runs in the
 * later launch: it reads the note, deletes it and words the message by how the cards' rest went.
 */
#include "board/refused_end_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <utility>

namespace qor8 {

RefusedEndTrace::RefusedEndTrace(std::string path, const std::string& program, const std::string& card)
    : path_(std::move(path)),
      content_(program + "\n" + card + "\n"),
      endLine_((program.empty() ? std::string("A Qor-8 controller") : program) + ": as it ended, " + card +
               " refused the drive's 0 each time it was sent: the shaker may still be driven. Switch the amplifier "
               "off. The next launch sends the 0 again and says so.\n") {
  // The search starts at 1 to skip the root slash: "/a/b/t" gives "/a", then "/a/b", parents first
  // as mkdir needs.
  for (std::size_t slash = path_.find('/', 1); slash != std::string::npos; slash = path_.find('/', slash + 1)) {
    folders_.push_back(path_.substr(0, slash));
  }
}

bool RefusedEndTrace::Leave() const noexcept {
  if (path_.empty()) return false;
  // The result is ignored because a folder that already exists also fails; a folder really lacking
  // makes the open below fail.
  for (const std::string& folder : folders_) ::mkdir(folder.c_str(), 0700);
  // O_EXCL makes the open fail when a trace is already there, which keeps the earlier one and
  // returns false.
  const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return false;
  [[maybe_unused]] const ssize_t written = ::write(file, content_.data(), content_.size());
  ::close(file);
  return true;
}

void RefusedEndTrace::Remove() const noexcept { ::unlink(path_.c_str()); }

void RefusedEndTrace::SayOnStandardError() const noexcept {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, endLine_.data(), endLine_.size());
}

std::optional<std::string> RefusedEndTrace::Take(const std::string& path, LaunchRest rest) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string program, card;
  std::getline(in, program);
  std::getline(in, card);
  in.close();
  // Deleted before the text is returned, so a second Take finds nothing.
  std::remove(path.c_str());
  // An empty or short file leaves these strings empty; general words stand in so the warning still
  // reads whole.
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
