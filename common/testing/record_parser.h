#pragma once
// An independent parser of the sequential text layout, for tests that check what the program
// wrote without the program's own reader: records end at CR LF, items split at commas outside
// double quotes, quoted items lose their quotes. It also notes what breaks the layout.

#include <string>
#include <vector>

namespace qor8 {

struct ParsedRecords {
  std::vector<std::vector<std::string>> records;
  bool lastLineUnended = false;  // text after the last CR LF
  bool bareLineFeed = false;     // a line feed inside a record
  bool unbalancedQuote = false;  // a record whose quotes do not pair up
};

inline ParsedRecords ParseRecords(const std::string& text) {
  ParsedRecords parsed;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      parsed.lastLineUnended = true;
      end = text.size();
    }
    const std::string line = text.substr(start, end - start);
    if (line.find('\n') != std::string::npos) parsed.bareLineFeed = true;
    std::vector<std::string> items(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        items.emplace_back();
      } else {
        items.back() += c;
      }
    }
    if (quoted) parsed.unbalancedQuote = true;
    parsed.records.push_back(items);
    start = end + 2;
  }
  return parsed;
}

}  // namespace qor8
