/*
 * Builds a window for editing a table of texts one cell at a time. Fill loads a CellGrid into the
 * table, moving to a cell or clicking it copies its text to the edit box, and AcceptValue writes
 * the box back to the current cell. Until then a change lives in the box only, and Cells reads the
 * table, not the box. The filling_ flag keeps the selection signals quiet while Fill works. Column
 * widths are worked out again after each fill and each resize.
 */
#include "common/ui/grid_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/ui/qt_text.h"

namespace qor8 {
namespace {

const QColor kFixedBack(192, 192, 192);

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

GridEditor::GridEditor(const QString& formName, const QString& caption, const QString& help,
                       const QString& acceptCaption, const QString& updateCaption,
                       const QString& closeCaption, std::vector<double> columnShares, QWidget* parent)
    : QWidget(parent, Qt::Window), shares_(std::move(columnShares)) {
  setObjectName(formName);
  setWindowTitle(caption);
  // Closing destroys the window, so it must be created with new, and a plain pointer to it must
  // not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowState(Qt::WindowNoState);

  auto* label = new QLabel(help, this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("Grid1"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The viewport can change size without the window doing so, for instance when a scroll bar
  // appears, so its resizes are watched as well.
  grid_->viewport()->installEventFilter(this);

  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->installEventFilter(this);
  accept_ = Button(QStringLiteral("cmdAccept"), acceptCaption, this);
  accept_->setDefault(true);
  update_ = Button(QStringLiteral("cmdUpdate"), updateCaption, this);
  close_ = Button(QStringLiteral("cmdCancel"), closeCaption, this);
  // An empty holder that derived forms fill through ExtraRow().
  extra_ = new QWidget(this);

  auto* edit = new QHBoxLayout;
  edit->addWidget(text_, 2);
  edit->addWidget(accept_, 1);
  edit->addWidget(update_, 1);
  edit->addWidget(close_, 1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(label);
  column->addWidget(grid_, 1);
  column->addLayout(edit);
  column->addWidget(extra_);

  // Both signals are needed: the first also covers moves by keyboard, the second a click on the
  // cell that is already current, which changes nothing and so sends no change signal.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { CopyCurrentCell(); });
  connect(grid_, &QTableWidget::cellClicked, this, [this] { CopyCurrentCell(); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { AcceptValue(); });
  connect(accept_, &QPushButton::clicked, this, [this] { AcceptValue(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

// The cells need a row 1 and a column 1, because that cell becomes the current one at the end.
void GridEditor::Fill(const CellGrid& cells) {
  // Without the flag, setCurrentCell would run CopyCurrentCell, which also pulls the focus into
  // the edit box. The text is therefore set directly below, once the flag is down.
  filling_ = true;
  grid_->clear();
  grid_->setRowCount(cells.Rows());
  grid_->setColumnCount(cells.Columns());
  for (int r = 0; r < cells.Rows(); ++r) {
    for (int c = 0; c < cells.Columns(); ++c) {
      auto* item = new QTableWidgetItem(ToQString(cells(r, c)));
      if (r == 0 || c == 0) {
        // Leaving out the selectable flag keeps the heading cells out of the selection.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(kFixedBack);
      } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      }
      grid_->setItem(r, c, item);
    }
  }
  // Comes after the items are in place, since the widths depend on the widest text.
  SetColumnWidths();
  grid_->setCurrentCell(1, 1);
  filling_ = false;
  text_->setText(ToQString(StripCellPrefix(cells(1, 1))));
}

// Gives the texts as they stand in the table, headings and cell prefixes included; a position
// without an item gives an empty string.
CellGrid GridEditor::Cells() const {
  CellGrid cells(grid_->rowCount(), grid_->columnCount());
  for (int r = 0; r < cells.Rows(); ++r) {
    for (int c = 0; c < cells.Columns(); ++c) {
      const QTableWidgetItem* item = grid_->item(r, c);
      cells(r, c) = item ? ToStdString(item->text()) : std::string();
    }
  }
  return cells;
}

void GridEditor::CopyCurrentCell() {
  if (filling_) return;
  const QTableWidgetItem* item = grid_->currentItem();
  if (!item) return;
  text_->setText(ToQString(StripCellPrefix(ToStdString(item->text()))));
  // With the focus in the box and its text selected, typing replaces the old value at once.
  text_->setFocus();
  text_->selectAll();
}

void GridEditor::AcceptValue() {
  const int row = grid_->currentRow();
  const int column = grid_->currentColumn();
  // With no current cell both indexes are -1, so this test covers that case as well as the fixed
  // row and column.
  if (row < 1 || column < 1) return;
  QTableWidgetItem* item = grid_->item(row, column);
  if (!item) return;
  // Only the cell takes the converted text; the edit box keeps what was typed.
  item->setText(ToQString(AcceptedCellText(ToStdString(text_->text()))));
}

void GridEditor::SetColumnWidths() {
  // Each column its share of the width, but never narrower than its widest text: on a small
  // screen the grid then scrolls sideways rather than cutting its headings.
  const int width = grid_->viewport()->width();
  for (int c = 0; c < grid_->columnCount() && c < static_cast<int>(shares_.size()); ++c) {
    // In a viewport 602 wide, a share of 0.25 gives 150 after rounding down; if the widest text
    // needs 180, the column gets 180. Columns beyond the list of shares are left alone.
    const int share = static_cast<int>(std::floor(width * shares_[static_cast<std::size_t>(c)]));
    // Must run before the next line, which reads back the width it has set.
    grid_->resizeColumnToContents(c);
    grid_->setColumnWidth(c, std::max(share, grid_->columnWidth(c)));
  }
}

void GridEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SetColumnWidths();
}

void GridEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool GridEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::Resize) SetColumnWidths();
  if (watched == text_ && event->type() == QEvent::MouseButtonDblClick) {
    AcceptValue();
    // Swallows the double-click, so the edit box does not also select a word. The viewport's
    // resize above is only observed and goes on.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qor8
