#include "common/not_loaded.h"

#include "common/utf8_text.h"

namespace qor8 {
namespace {

constexpr std::size_t kQuotedCharacters = 40;

}  // namespace

std::string ItemAsQuoted(const std::string& written) {
  const std::string_view shown = FirstCharacters(written, kQuotedCharacters);
  if (shown.size() == written.size()) return written;
  return std::string(shown) + "...";
}

std::string NoNumberReason(const MissingNumber& missing) {
  return missing.where + " holds no number where a number is needed (\"" + ItemAsQuoted(missing.written) + "\").";
}

std::string OutOfRangeReason(const MissingNumber& item) {
  return item.where + " holds a number out of range (\"" + ItemAsQuoted(item.written) + "\").";
}

std::string NotLoadedText(const std::string& file, const std::string& reason, const std::string& kept) {
  return file + " was not loaded: " + reason + " " + kept;
}

std::string NotLoadedOnCancel(const std::string& file, const std::string& kept) {
  return "Cancel: " + file + " is not loaded. " + kept;
}

}  // namespace qor8
