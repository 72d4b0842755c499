#pragma once
// The numbers of a custom waveshape file as its reader finds them, line by line: blanks before a
// number are skipped; a number ends at a comma, a blank or the end of its line, so a line may hold
// one number or several, separated by commas, blanks or both.

#include <cstddef>
#include <string_view>
#include <vector>

namespace qor8 {

struct WaveshapeItem {
  std::string_view written;    // as the file holds it, quotes and all
  std::string_view text;       // without its quotes
  std::string_view separator;  // what stands between it and the item before it on its line
};

struct WaveshapeLine {
  int number = 0;         // from 1; empty lines count
  std::string_view text;  // without its line end and the blanks around it
  std::vector<WaveshapeItem> items;  // every item of the line
};

// The lines that hold an item, from the start of `text` (past a UTF-8 byte-order mark) to the
// line that holds item `count`, that line whole, or to the end where the text holds fewer items.
// Line ends are CR LF, LF or CR. A quoted item ends at its closing quote or its line's end; what
// follows the quote up to the next separator belongs to it. Two commas with nothing between them
// hold an empty item; a comma at a line's end holds none.
std::vector<WaveshapeLine> WaveshapeLines(std::string_view text, std::size_t count);

}  // namespace qor8
