/*
 * Cuts the text into lines and each line into items in one forward pass, without converting an
 * item to a number. WaveshapeLines finds each line's end and hands the line to LineItems, which
 * alternates between ItemAt for an item and PastBlanks for the gap after it. The results are views
 * into the caller's text, so that text must outlive them.
 */
#include "shock/ui/waveshape_values.h"

#include <algorithm>

namespace qor8 {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsItem(char c) { return c == ',' || IsBlank(c); }

std::size_t PastBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return pos;
}

// The item that begins at `pos` of `line`; `pos` moves just past it.
WaveshapeItem ItemAt(std::string_view line, std::size_t& pos) {
  const std::size_t begin = pos;
  std::string_view text;
  if (line[pos] == '"') {
    // Without a closing quote find returns npos, which the minimum turns into the line's end: an
    // opening quote followed by 1,2 gives one item with the text 1,2.
    const std::size_t close = std::min(line.find('"', begin + 1), line.size());
    text = line.substr(begin + 1, close - begin - 1);
    pos = std::min(close + 1, line.size());
  }
  while (pos < line.size() && !EndsItem(line[pos])) ++pos;
  const std::string_view written = line.substr(begin, pos - begin);
  return {written, line[begin] == '"' ? text : written, {}};
}

// The items of `line` (its text without the line end).
WaveshapeLine LineItems(std::string_view line) {
  WaveshapeLine held;
  std::size_t pos = PastBlanks(line, 0);
  std::size_t previousEnd = pos;
  while (pos < line.size()) {
    const std::string_view separator = line.substr(previousEnd, pos - previousEnd);
    WaveshapeItem item = ItemAt(line, pos);
    item.separator = separator;
    held.items.push_back(item);
    previousEnd = pos;
    // The separator: blanks, at most one comma, blanks.
    pos = PastBlanks(line, pos);
    // Taking only one comma keeps empty items: in 1,,2 the next item begins at the second comma
    // and is empty. That comma is then consumed here, so the loop still advances.
    if (pos < line.size() && line[pos] == ',') pos = PastBlanks(line, pos + 1);
  }
  return held;
}

std::string_view Trimmed(std::string_view s) {
  const std::size_t begin = PastBlanks(s, 0);
  std::size_t end = s.size();
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

}  // namespace

std::vector<WaveshapeLine> WaveshapeLines(std::string_view text, std::size_t count) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<WaveshapeLine> lines;
  std::size_t kept = 0;
  for (int number = 1; kept < count && !text.empty(); ++number) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    if (WaveshapeLine held = LineItems(line); !held.items.empty()) {
      // Lines are added whole, so kept can pass count: with count 3, two lines of two items give
      // four.
      kept += held.items.size();
      held.number = number;
      held.text = Trimmed(line);
      lines.push_back(std::move(held));
    }
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : end < text.size() ? 1 : 0));
  }
  return lines;
}

}  // namespace qor8
