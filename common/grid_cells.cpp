/*
 * Turns typed entries into prefixed cell texts, reads numbers back from them and keeps a grid's
 * texts in one flat, bounds-checked array.
 */
#include "common/grid_cells.h"

#include "common/number_format.h"
#include "common/run_time_error.h"

namespace qor8 {

std::string ApplyCommaRule(std::string text) {
  for (std::size_t i = 0; i < text.size() && i < 10; ++i) {
    if (text[i] == ',') text[i] = '.';
  }
  return text;
}

double CellNumber(std::string_view cell) {
  std::string compact;
  // The comma rule runs before blanks are dropped, so the prefix uses up two of its ten
  // characters: "  1,5" becomes "  1.5", then "1.5".
  for (char c : ApplyCommaRule(std::string(cell))) {
    if (c != ' ' && c != '\t') compact.push_back(c);
  }
  return LeadingNumber(compact);
}

std::string CellText(std::string_view text) { return kCellPrefix + std::string(text); }

std::string AcceptedCellText(std::string_view entry) {
  return CellText(ApplyCommaRule(std::string(entry)));
}

std::string StripCellPrefix(std::string_view cell) {
  // At most one prefix goes, so further blanks in the entry stay; a shorter cell is returned
  // whole.
  if (cell.substr(0, 2) == kCellPrefix) cell.remove_prefix(2);
  return std::string(cell);
}

std::string TrimBlanks(std::string_view text, bool trailing) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (trailing && !text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::size_t CellGrid::Index(int row, int column) const {
  // Row and column are checked apart because, with 3 columns, (0, 3) would otherwise land on (1,
  // 0).
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) Raise(kErrSubscript);
  return static_cast<std::size_t>(row * columns_ + column);
}

std::string& CellGrid::operator()(int row, int column) { return cells_[Index(row, column)]; }
const std::string& CellGrid::operator()(int row, int column) const {
  return cells_[Index(row, column)];
}

}  // namespace qor8
