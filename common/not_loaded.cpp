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

std::string MissingNumberText(const std::string& file, const MissingNumber& missing, const std::string& kept) {
  return file + " was not loaded: " + missing.where + " holds no number where a number is needed (\"" +
         ItemAsQuoted(missing.written) + "\"). " + kept;
}

std::string NotLoadedOnCancel(const std::string& file, const std::string& kept) {
  return "Cancel: " + file + " is not loaded. " + kept;
}

std::string NotLoadedText(const std::string& file, const std::string& why, const std::string& kept) {
  return file + " was not loaded: " + why + " " + kept;
}

}  // namespace qor8
