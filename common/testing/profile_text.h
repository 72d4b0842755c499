#pragma once
// Profile texts as a test writes or damages them: rows of a profile, an item of a written
// profile replaced, and the older 64-row layout cut from a written profile.

#include <cstddef>
#include <functional>
#include <string>

namespace qor8 {

// The start of line `line` (1-based) of a text whose lines end in CR LF.
inline std::size_t LineStart(const std::string& text, int line) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find("\r\n", at) + 2;
  return at;
}

// The text with item `item` (1-based) of line `line` replaced by `damage`; the items before it
// on the line are numbers, so every comma before it separates.
inline std::string WithItem(const std::string& text, int line, int item, const std::string& damage) {
  std::size_t at = LineStart(text, line);
  for (int i = 1; i < item; ++i) at = text.find(',', at) + 1;
  const std::size_t end = text.find_first_of(",\r", at);
  return text.substr(0, at) + damage + text.substr(end);
}

// Rows 1 to `rows` of a profile as a file holds them, a line each: row i's setting `setting(i)`,
// then `rest` (its five numbers and its comment).
inline std::string ProfileRows(int rows, const std::function<std::string(int)>& setting,
                               const std::string& rest = ",0,0,0,0,0,\"\"") {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += setting(row) + rest + "\r\n";
  return text;
}

// The older layout of a written profile: its first 64 rows, then the title, model and serial.
inline std::string LegacyProfileText(const std::string& written) {
  const std::size_t texts = LineStart(written, 201);
  return written.substr(0, LineStart(written, 65)) + written.substr(texts, LineStart(written, 204) - texts);
}

}  // namespace qor8
