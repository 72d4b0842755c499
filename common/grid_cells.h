#pragma once
// The cell editing of the table editors (profile and tone-table editors of every controller):
// cells are texts that begin with a two-blank prefix, an entry is accepted through an edit box
// with the comma rule, and numbers are read back by their leading number.

#include <string>
#include <string_view>
#include <vector>

namespace qor8 {

inline constexpr const char* kCellPrefix = "  ";

// Each of the first 10 characters that is a comma becomes a point; the rest is left as it is.
std::string ApplyCommaRule(std::string text);

// The number a cell holds: comma rule, blanks ignored, the leading number (0 when none).
// Raises 6 beyond the range of a Double.
double CellNumber(std::string_view cell);

// The two-blank prefix and the text.
std::string CellText(std::string_view text);
// The cell text an accepted entry gives: the prefix and the entry after the comma rule.
std::string AcceptedCellText(std::string_view entry);
// A cell's text without its two-blank prefix (the text as it was entered), so that an entry
// accepted unchanged gives the same cell again.
std::string StripCellPrefix(std::string_view cell);
// The text without leading blanks (and, with `trailing`, without trailing blanks either).
std::string TrimBlanks(std::string_view text, bool trailing);

// The texts of a grid, rows x columns, row 0 and column 0 the fixed headings.
class CellGrid {
 public:
  CellGrid(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Raises 9 outside the grid.
  std::string& operator()(int row, int column);
  const std::string& operator()(int row, int column) const;

 private:
  std::size_t Index(int row, int column) const;
  int rows_;
  int columns_;
  std::vector<std::string> cells_;
};

}  // namespace qor8
