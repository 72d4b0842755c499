/*
 * Words the messages for a file that was not loaded and shows them. The reason functions each
 * return a full sentence, which NotLoadedText joins to the file name and to what stays in force,
 * ready for ShowNotLoaded. A failed open goes through OpenForLoad instead, whose box carries a
 * note on what Cancel leaves.
 */
#include "common/not_loaded.h"

#include <utility>

#include "common/utf8_text.h"

namespace qor8 {
namespace {

constexpr std::size_t kQuotedCharacters = 40;

}  // namespace

std::string ItemAsQuoted(const std::string& written) {
  const std::string_view shown = FirstCharacters(written, kQuotedCharacters);
  // Equal sizes mean nothing was cut, so a text of exactly 40 characters gets no dots.
  if (shown.size() == written.size()) return written;
  return std::string(shown) + "...";
}

std::string NoNumberReason(const MissingNumber& missing) {
  return missing.where + " holds no number where a number is needed (\"" + ItemAsQuoted(missing.written) + "\").";
}

std::string OutOfRangeReason(const MissingNumber& item) {
  return item.where + " holds a number out of range (\"" + ItemAsQuoted(item.written) + "\").";
}

std::string MoreThanOneValueReason(int line, const std::string& written) {
  return "line " + std::to_string(line) + " holds more than one value (\"" + ItemAsQuoted(written) + "\").";
}

std::string TooFewReason(std::size_t held, std::size_t needed, const std::string& one, const std::string& many) {
  // Only `held` picks the noun: 1 takes `one`, while 0 takes `many`.
  return "it holds " + std::to_string(held) + " " + (held == 1 ? one : many) + " where " + std::to_string(needed) +
         " are needed.";
}

std::string NoNumberDataReason(const std::string& kind) {
  return "it holds no number among its first items: it is not a " + kind + ".";
}

std::string NotLoadedText(const std::string& file, const std::string& reason, const std::string& kept) {
  // Just a space follows `reason`, so it must bring its own full stop.
  return file + " was not loaded: " + reason + " " + kept;
}

std::string NotLoadedOnCancel(const std::string& file, const std::string& kept) {
  return "Cancel: " + file + " is not loaded. " + kept;
}

StepBoxTitle WithCancelNote(StepBoxTitle box, const std::string& file, const std::string& kept) {
  // Replaces a note already in `box`.
  box.note = NotLoadedOnCancel(file, kept);
  return box;
}

bool OpenForLoad(Dialogs& dialogs, const std::string& file, const std::string& kept,
                 const std::function<void()>& open, StepBoxTitle box) {
  // Set before the next statement moves `box` away.
  box.fileName = file;
  return RunStep(dialogs, [&](Step& step) { step(open); }, WithCancelNote(std::move(box), file, kept));
}

void ShowNotLoaded(Dialogs& dialogs, const std::string& text, const std::string& title) {
  dialogs.MessageBox(text, title, Buttons::Ok, Icon::Warning);
}

}  // namespace qor8
