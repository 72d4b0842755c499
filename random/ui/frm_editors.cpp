/*
 * Both editors copy engine values into the grid while they are built, then work on that copy until
 * the update button is clicked. The click takes a snapshot of the cells and passes the runner a
 * handler that writes it to the context. The tone form adds a DOF box, stored together with the
 * table, and run and hold buttons that set the running flag at once without storing the table.
 */
#include "random/ui/frm_editors.h"

#include <QHBoxLayout>
#include <QLabel>

#include "common/ui/qt_text.h"
#include "random/engine/random_context.h"
#include "random/ui/profile_editor.h"

namespace qor8 {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Changes a copy of the button's own palette, so its other colour roles stay as they were.
void SetTextColor(QPushButton* button, const QColor& color) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, color);
  button->setPalette(palette);
}

// Four columns get 0.25 each; the shares add up to 1, apart from rounding.
std::vector<double> EqualShares(std::size_t columns) {
  return std::vector<double>(columns, 1.0 / static_cast<double>(columns));
}

}  // namespace

// Four shares of 1/6 and a last one of 1/3 add up to 1.
FrmProfile::FrmProfile(RandomContext& ctx, RandomRunner run, QWidget* parent)
    : GridEditor(
          QStringLiteral("frmProfile"), QStringLiteral("Modify Profile"),
          QStringLiteral(
              "  Select And Enter The Desired Values In The Table; Use Update Profile To Save "
              "Changes. If the ASD levels are specified in slopes use the following formulas; "
              "slopes can be specified in units of Db/octave, so first calculate the number of "
              "octaves between points * the slope to get the Db difference  Then use this formula "
              "to calculate the next point:  ASD2 = ASD1*Log-1( .1*Db ). Calculate  the # Octaves "
              "with #Oct = 3.322*LOG(F2/F1) and multiply the # Octaves by the slope to get the Db  "
              "difference."),
          QStringLiteral(" Accept Value"), QStringLiteral("Update Profile"), QStringLiteral("  Close"),
          {1.0 / 6, 1.0 / 6, 1.0 / 6, 1.0 / 6, 1.0 / 3}, parent) {
  resize(640, 560);
  Fill(LoadProfileGrid(ctx));
  connect(&UpdateButton(), &QPushButton::clicked, this, [this, run] {
    const CellGrid cells = Cells();
    // The cells are captured by reference, so the runner must call the handler before it returns.
    run([&cells](RandomContext& c) { UpdateProfileFromGrid(c, cells); });
  });
}

// The form value picks the texts, the columns and the engine data, so one class serves the
// different tone tables.
FrmToneTable::FrmToneTable(ToneForm form, RandomContext& ctx, RandomRunner run, QWidget* parent)
    : GridEditor(QString::fromLatin1(ToneFormTexts(form).formName),
                 QString::fromLatin1(ToneFormTexts(form).caption),
                 QStringLiteral("  Select And Enter The Desired Values In The Table; Use Update "
                                "Profile To Save Changes."),
                 QStringLiteral(" ACCEPT VALUE"), QStringLiteral("UPDATE PROFILE"),
                 QStringLiteral("  CLOSE"), EqualShares(ToneColumns(form).size()), parent),
      form_(form) {
  const ToneFormText& texts = ToneFormTexts(form);
  resize(1240, 400);
  Fill(LoadToneGrid(ctx, form));

  dof_ = new QLineEdit(ToQString(DofText(ctx, form)), ExtraRow());
  dof_->setObjectName(QStringLiteral("TxtDOF"));
  dof_->setMaximumWidth(80);
  auto* dofLabel = new QLabel(QString::fromLatin1(texts.dofLabel), ExtraRow());
  run_ = new QPushButton(QString::fromLatin1(texts.runCaption), ExtraRow());
  run_->setObjectName(QString::fromLatin1(texts.runButton));
  // In a QDialog, Enter can press an auto-default button; with this off, Enter in the DOF box does
  // not start a sweep that way.
  run_->setAutoDefault(false);
  hold_ = new QPushButton(QStringLiteral("SWEEP HOLD"), ExtraRow());
  hold_->setObjectName(QString::fromLatin1(texts.holdButton));
  hold_->setAutoDefault(false);
  SetTextColor(hold_, kRed);  // the design state
  auto* row = new QHBoxLayout(ExtraRow());
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(dof_);
  row->addWidget(dofLabel);
  row->addStretch(1);
  row->addWidget(run_);
  row->addWidget(hold_);
  // An editor opened while the flag is already 1 must show the run state; with other values the
  // hold button stays red.
  if (FormRunning(ctx, form) == 1.0f) ShowSweepState(true);

  connect(run_, &QPushButton::clicked, this, [this, run] {
    // FormRunning gives access to the flag itself, so the assignment changes the context.
    run([this](RandomContext& c) { FormRunning(c, form_) = 1.0f; });
    ShowSweepState(true);
  });
  connect(hold_, &QPushButton::clicked, this, [this, run] {
    run([this](RandomContext& c) { FormRunning(c, form_) = 0.0f; });
    ShowSweepState(false);
  });
  connect(&UpdateButton(), &QPushButton::clicked, this, [this, run] {
    const CellGrid cells = Cells();
    const std::string dof = ToStdString(dof_->text());
    bool stored = true;
    run([&](RandomContext& c) {
      stored = UpdateToneTable(c, form_, cells, dof);
      // Puts the context's DOF back only when the typed one is unacceptable; if the update fails
      // with an acceptable DOF, the typed text stays for another try.
      if (!stored && !DofAcceptable(dof)) dof_->setText(ToQString(DofText(c, form_)));
    });
  });
}

// Red marks the state in force, so both buttons are recoloured together and just one is red.
void FrmToneTable::ShowSweepState(bool running) {
  SetTextColor(run_, running ? kRed : kBlack);
  SetTextColor(hold_, running ? kBlack : kRed);
}

}  // namespace qor8
