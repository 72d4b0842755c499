#pragma once
// The table editors' window (profile and tone-table editors of every controller): a fixed help
// text, the grid `Grid1` (row 0 and column 0 fixed), the edit box `Text1` for one cell and the
// buttons " Accept Value" (`cmdAccept`, the default button), Update (`cmdUpdate`) and Close
// (`cmdCancel`, the Esc key). Selecting a cell copies its text (without the two-blank prefix)
// into the edit box; Accept or a double-click on the edit box writes it back with the comma
// rule and the prefix. The window is not modal and is deleted when closed.

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/grid_cells.h"

namespace qor8 {

class GridEditor : public QWidget {
  Q_OBJECT

 public:
  // `columnShares`: each column's share of the grid's width (e.g. 1/6, ..., 1/3).
  GridEditor(const QString& formName, const QString& caption, const QString& help,
             const QString& acceptCaption, const QString& updateCaption, const QString& closeCaption,
             std::vector<double> columnShares, QWidget* parent);

  // Fills the grid (no cell copy into the edit box while filling), then makes row 1, column 1
  // the current cell with its text in the edit box.
  void Fill(const CellGrid& grid);
  // The grid's texts.
  CellGrid Cells() const;
  QTableWidget& Grid() { return *grid_; }
  QPushButton& UpdateButton() { return *update_; }
  // Accept: the edit box into the current cell.
  void AcceptValue();

 protected:
  // Room for controls of a derived form below the edit row.
  QWidget* ExtraRow() { return extra_; }
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CopyCurrentCell();
  void SetColumnWidths();

  QTableWidget* grid_;
  QLineEdit* text_;
  QPushButton* accept_;
  QPushButton* update_;
  QPushButton* close_;
  QWidget* extra_;
  std::vector<double> shares_;
  bool filling_ = false;
};

}  // namespace qor8
