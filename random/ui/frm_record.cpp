/*
 * Lays out the field-data window in one constructor: setup boxes on the left, file names with
 * their buttons below, recording controls on the right. Small helpers make the labels and boxes,
 * and a local lambda makes the buttons and ties a click to an engine handler through the runner it
 * was given. The form keeps no pointers to its controls. Object names are the link to the engine,
 * so renaming a control breaks the code that looks it up. The texts set here are starting values
 * that the later load may replace.
 */
#include "random/ui/frm_record.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "random/ui/field_data_form.h"

namespace qor8 {
namespace {

// An empty name leaves the label without an object name, which suits fixed captions that are not
// looked up. Plain text keeps Qt from reading a caption as markup.
QLabel* Label(const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* Box(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

// Qt::Window gives the form a window of its own although it has a parent. The parent still owns it
// and finds its controls by name.
FrmRecord::FrmRecord(RandomRunner run, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmRecord"));
  setWindowTitle(QStringLiteral("Import / Record Field Data"));
  setAttribute(Qt::WA_DeleteOnClose);

  // The runner is captured by value, here and in the click handler, because clicks arrive long
  // after the constructor's argument is gone.
  auto button = [this, run](const QString& name, const QString& caption,
                            void (*handler)(RandomContext&)) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    // A null handler leaves the click unconnected, so the caller can wire the button itself, as is
    // done for CmdClose.
    if (handler) connect(b, &QPushButton::clicked, this, [run, handler] { run(handler); });
    return b;
  };

  auto* grid = new QGridLayout(this);
  auto* setup = Label(QStringLiteral("LblSetup"), QStringLiteral("DATA SETUP PARAMETERS"), this);
  QFont bold = setup->font();
  bold.setBold(true);
  setup->setFont(bold);
  grid->addWidget(setup, 0, 0, 1, 2);
  grid->addWidget(Label({}, QStringLiteral("SAMPLING RATE"), this), 1, 0);
  grid->addWidget(Box(QStringLiteral("TxtRate"), QStringLiteral("5120"), this), 1, 1);
  grid->addWidget(Label({}, QStringLiteral("# CHANNELS"), this), 2, 0);
  grid->addWidget(Box(QStringLiteral("TxtChannels"), QStringLiteral("1"), this), 2, 1);
  grid->addWidget(Label({}, QStringLiteral("DATA FORMAT"), this), 3, 0);
  auto* format = new QListWidget(this);
  format->setObjectName(QStringLiteral("ListFormat"));
  format->addItems({QStringLiteral("SIGNED 16 BIT PCM"), QStringLiteral("WAVE FILE")});
  // Room for two rows, the frame at top and bottom and 4 spare pixels: rows of 17 with a frame of
  // 1 give 34 + 2 + 4 = 40. The items must be added first, since an empty list has no row height
  // to give.
  format->setMaximumHeight(format->sizeHintForRow(0) * 2 + 2 * format->frameWidth() + 4);
  grid->addWidget(format, 3, 1);
  grid->addWidget(Label({}, QStringLiteral("DURATION (SEC)"), this), 4, 0);
  grid->addWidget(Box(QStringLiteral("TxtDuration"), QStringLiteral("10"), this), 4, 1);
  grid->addWidget(Label({}, QStringLiteral("FULL SCALE G-PEAK"), this), 5, 0);
  grid->addWidget(Box(QStringLiteral("TxtMaxG"), QStringLiteral("10"), this), 5, 1);

  auto* source = Label(QStringLiteral("LblSourceFile"), QStringLiteral("  SOURCE  FILE NAME"), this);
  source->setFrameStyle(QFrame::Box | QFrame::Plain);
  source->setAutoFillBackground(true);
  source->setStyleSheet(QStringLiteral("background: white;"));
  grid->addWidget(source, 6, 0, 1, 2);
  auto* equal = Label(QStringLiteral("LblEqualFile"), QStringLiteral("  EQUAL FILE NAME"), this);
  equal->setStyleSheet(QStringLiteral("background: white;"));
  grid->addWidget(equal, 8, 0, 1, 2);
  grid->addWidget(Label(QStringLiteral("LblCont"), QStringLiteral("CONTINUOUS LOOP"), this), 10, 0);
  auto* loop = new QCheckBox(this);
  loop->setObjectName(QStringLiteral("Check1"));
  grid->addWidget(loop, 10, 1);

  // Rows 7 and 9 were left free for these buttons, so each pair sits right under the file name it
  // belongs to.
  grid->addWidget(button(QStringLiteral("cmdBrowseSource"), QStringLiteral("BROWSE"), BrowseSourceClick), 7, 0);
  grid->addWidget(button(QStringLiteral("CmdImportSource"), QStringLiteral("IMPORT SOURCE FILE"),
                         ImportSourceClick), 7, 1);
  grid->addWidget(button(QStringLiteral("CmdBrowseEqual"), QStringLiteral("BROWSE"), BrowseEqualClick), 9, 0);
  grid->addWidget(button(QStringLiteral("CmdImportEqual"), QStringLiteral("IMPORT EQUAL CURVE"),
                         ImportEqualClick), 9, 1);

  auto* record = new QFrame(this);
  record->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* recordGrid = new QGridLayout(record);
  auto* heading = Label(QStringLiteral("Lbl1"), QStringLiteral("RECORD NEW FILE\nELAPSED TIME"), record);
  heading->setAlignment(Qt::AlignCenter);
  heading->setFont(bold);
  recordGrid->addWidget(heading, 0, 0);
  auto* elapsed = new QPushButton(QStringLiteral("0:00:00"), record);
  elapsed->setObjectName(QStringLiteral("CmdET"));
  elapsed->setAutoDefault(false);
  recordGrid->addWidget(elapsed, 1, 0);
  // Spans rows 0 to 3 of the third column, beside the setup boxes.
  grid->addWidget(record, 0, 2, 4, 1);
  grid->addWidget(button(QStringLiteral("cmdStartRec"), QStringLiteral("START RECORDING"), StartRecordClick), 5, 2);
  grid->addWidget(button(QStringLiteral("cmdStopRec"), QStringLiteral("STOP RECORDING"), nullptr), 6, 2);
  auto* close = button(QStringLiteral("CmdClose"), QStringLiteral("CLOSE"), nullptr);
  // Closes the form directly, without the runner. The local button is also called close, so the
  // window's own method needs this->. Deletion on close is deferred, so the button outlives its
  // own click.
  connect(close, &QPushButton::clicked, this, [this] { this->close(); });
  grid->addWidget(close, 10, 2);
  // Columns 1 and 2 share extra width equally, while the caption column does not stretch.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

}  // namespace qor8
