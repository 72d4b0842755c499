/*
 * Fills the editor's grid from the context's sine profile and wires two buttons to it. Breakpoints
 * recalculates a copy of the cells and writes one column back to the grid; Update Profile hands
 * the cells to the context, so new breakpoints reach the profile only then. Both work through the
 * runner passed in.
 */
#include "sine/ui/frm_sine_profile.h"

#include <QHBoxLayout>

#include "common/ui/qt_text.h"

#include "sine/engine/sine_context.h"
#include "sine/ui/profile_editor.h"

namespace qor8 {

FrmSineProfile::FrmSineProfile(SineContext& ctx, SineRunner run, QWidget* parent)
    : GridEditor(QStringLiteral("frmProfile"), QStringLiteral("Modify Profile"),
                 QStringLiteral("  Select And Enter The Desired Values In The Table; Use Breakpoints To Calculate "
                                "Frequencies."),
                 QStringLiteral(" Accept Value"), QStringLiteral("Update Profile"), QStringLiteral("  Close"),
                 {1.0 / 8, 1.0 / 8, 1.0 / 8, 1.0 / 8, 1.0 / 8, 1.0 / 8, 1.0 / 4}, parent) {
  resize(760, 560);
  breakpoints_ = new QPushButton(QStringLiteral("Breakpoints"), ExtraRow());
  breakpoints_->setObjectName(QStringLiteral("cmdBreakpoints"));
  // In a dialog, Enter could otherwise press this button.
  breakpoints_->setAutoDefault(false);
  auto* row = new QHBoxLayout(ExtraRow());
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(breakpoints_);
  row->addStretch();
  Fill(LoadSineProfileGrid(ctx));
  // run must call its handler before it returns: the handler changes the local cells by reference,
  // and the loop below reads them, from row 1 on.
  connect(breakpoints_, &QPushButton::clicked, this, [this, run] {
    CellGrid cells = Cells();
    run([&](SineContext& c) { ComputeBreakpoints(cells, c.Params(22)); });
    // Only the frequency column changes; the current cell stays where it is.
    for (int r = 1; r < cells.Rows(); ++r) Grid().item(r, 1)->setText(ToQString(cells(r, 1)));
  });
  connect(&UpdateButton(), &QPushButton::clicked, this, [this, run] {
    const CellGrid cells = Cells();
    run([&cells](SineContext& c) { UpdateSineProfileFromGrid(c, cells); });
  });
}

}  // namespace qor8
