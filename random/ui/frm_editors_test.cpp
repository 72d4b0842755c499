// The secondary forms of the main window (profile editor, tone-table editors, field-data form)
// and the report picture through the File menu, with real widgets, headless. With
// QOR8_SHOT_DIR set, each form is also rendered to a PNG there, to look at.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "common/number_format.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/picture_box.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/startup.h"
#include "random/ui/frm_record.h"
#include "random/ui/frm_tam.h"
#include "random/ui/testing/frm_tam_fixture.h"

using namespace qor8;

namespace {

// Reads the palette's ButtonText role, which the tone editor test compares with pure red after a
// run button is clicked.
QColor TextColor(QPushButton* button) { return button->palette().color(QPalette::ButtonText); }

}  // namespace

// Qt Test runs init before and cleanup after every test slot, so no test depends on what another
// left open. The window, the context, the scripted dialogs and the folder for saved files come
// from the fixture.
class FrmEditorsTest : public qor8::testing::FrmTamFixture {
  Q_OBJECT

 private:
  template <class T>
  T* Form(const char* name) {
    // The secondary forms are direct children of the main window, so deeper widgets are not
    // searched. Null means that the form is not open, which the profile test relies on after
    // closing it.
    return frm_->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  }
  QPushButton* Button(QWidget* form, const char* name) {
    // Searches at any depth below the form. Object names are case-sensitive, and the forms mix
    // "cmdUpdate" with "CmdRORRun".
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  void Shot(QWidget* form, const char* file) {
    const QByteArray dir = qgetenv("QOR8_SHOT_DIR");
    // An unset variable reads as empty, so an ordinary run renders nothing. The result of save is
    // not checked: a picture that cannot be written fails no test.
    if (dir.isEmpty()) return;
    form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
  }

 private slots:
  void init() {
    OpenWindow();
    SetDefaultParameters(*ctx_);
    // Set after the defaults, so they cannot overwrite it, and before the control is
    // reinitialized, so that call already sees demo mode.
    ctx_->state.run.DemoMode = 1;
    ReinitializeControl(*ctx_);
  }
  // Also runs when a QVERIFY or QCOMPARE has left the test early, so the window is closed after a
  // failure too.
  void cleanup() {
    CloseWindow();
  }

  void profileEditorEditsOneCellAndUpdates() {
    Trigger("mnuProfileModify");
    auto* form = Form<QWidget>("frmProfile");
    QVERIFY(form);
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    auto* text = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Row 0 holds the headings, which leaves rows 1 to 50 for breakpoints. The form opens on row 1
    // with the frequency of breakpoint 1 in the text box.
    QCOMPARE(grid->rowCount(), 51);
    QCOMPARE(grid->columnCount(), 5);
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("  FREQ.-Hz."));
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(text->text().toStdString(), GeneralText(ctx_->state.profile.BreakpointFreq(1)));
    // Column 4 is twice as wide as column 0, give or take 2 pixels: with column 0 at 60, widths
    // from 118 to 122 pass.
    QVERIFY(std::abs(grid->columnWidth(4) - 2 * grid->columnWidth(0)) <= 2);

    // Select the cell before typing: moving to another cell refills Text1, as the move to row 4
    // below shows.
    grid->setCurrentCell(3, 2);
    // A decimal comma is accepted: "1,5" ends up in the cell as 1.5 behind two blanks.
    text->setText(QStringLiteral("1,5"));
    Button(form, "cmdAccept")->click();
    QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("  1.5"));
    grid->setCurrentCell(4, 1);
    // Cells carry two leading blanks that the text box does not, hence mid(2).
    QCOMPARE(text->text(), grid->item(4, 1)->text().mid(2));
    Button(form, "cmdUpdate")->click();
    QCOMPARE(ctx_->state.profile.BreakpointLevel(3), 1.5f);
    Shot(form, "frmProfile.png");

    Trigger("mnuProfileModify");  // brought forward, not a second form
    QCOMPARE(frm_->findChildren<QWidget*>(QStringLiteral("frmProfile")).size(), 1);
    form->close();
    // A form deleted on close goes through deleteLater, which waits for the event loop. The test
    // does not return to the loop here, so the pending deletion is delivered by hand before
    // looking for the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Form<QWidget>("frmProfile"));
  }

  void toneEditorsSizesSweepButtonsAndDof() {
    // Both editors go through the same steps and differ in their names and in the column count, 14
    // against 13.
    for (const auto& [item, name, columns, run] :
         {std::tuple{"mnuProfileROR", "frmROR", 14, "CmdRORRun"},
          std::tuple{"mnuProfileSOR", "frmSOR", 13, "CmdSORRun"}}) {
      Trigger(item);
      auto* form = Form<QWidget>(name);
      QVERIFY2(form, name);
      auto* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
      QCOMPARE(grid->rowCount(), 12);
      QCOMPARE(grid->columnCount(), columns);
      auto* runButton = Button(form, run);
      QVERIFY(runButton);
      runButton->click();
      QCOMPARE(TextColor(runButton), QColor(255, 0, 0));
      auto* dof = form->findChild<QLineEdit*>(QStringLiteral("TxtDOF"));
      QCOMPARE(dof->text(), QStringLiteral("16"));
      // Zero is just below the allowed range, so Update refuses it, puts 16 back and shows the
      // message checked below.
      dof->setText(QStringLiteral("0"));
      Button(form, "cmdUpdate")->click();
      QCOMPARE(dof->text(), QStringLiteral("16"));
      QCOMPARE(dialogs_->messages.back().text,
               std::string("The D.O.F. must be a whole number from 1 to 32767. Nothing was updated."));
      Shot(form, (std::string(name) + ".png").c_str());
    }
    // Checked after the loop: the refused updates, and the work on the second form, must leave
    // both run flags set.
    QCOMPARE(ctx_->state.tones.RorRunning, 1.0f);
    QCOMPARE(ctx_->state.tones.SorRunning, 1.0f);
  }

  void toneEditorOnASmallScreenShowsEveryHeadingWhole() {
    Trigger("mnuProfileROR");
    auto* form = Form<QWidget>("frmROR");
    QVERIFY(form);
    form->resize(1024, 400);  // as placed on a 1024x700 screen
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
      // Row 0 and the last row are measured. The column must be strictly wider than the text, so
      // an exact fit fails.
      for (int r : {0, grid->rowCount() - 1}) {
        const QString text = grid->item(r, c)->text();
        QVERIFY2(grid->columnWidth(c) > grid->fontMetrics().horizontalAdvance(text), qPrintable(text));
      }
      total += grid->columnWidth(c);
    }
    // Wider than the window: reached by scrolling.
    QVERIFY(total > grid->viewport()->width());
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
  }

  void fieldDataFormDefaults() {
    // Set before the form opens, because the boxes are filled while it opens.
    ctx_->board.SampleRate = 5120;
    Trigger("mnuProfileRecordFD");
    auto* form = Form<FrmRecord>("frmRecord");
    QVERIFY(form);
    QCOMPARE(frm_->Text("TxtRate"), std::string("5120"));
    QCOMPARE(frm_->Text("TxtChannels"), std::string("1"));
    // The constructor puts 10 in this box, so reading 4 shows that the load has run over the
    // built-in text.
    QCOMPARE(frm_->Text("TxtDuration"), std::string("4"));
    QCOMPARE(frm_->Text("TxtMaxG"), std::string("10"));
    QCOMPARE(frm_->Text("ListFormat"), std::string("SIGNED 16 BIT PCM"));
    form->resize(form->sizeHint());
    Shot(form, "frmRecord.png");
  }

  void reportPictureIsABitmapWhateverTheName() {
    PictureBox& plot = frm_->PlotBox();
    plot.resize(300, 200);
    // The diagonal starts at the top left corner, so pixel (0, 0) turns yellow. The reload at the
    // end looks for that pixel.
    plot.Line(0, 0, plot.ScaleWidth(), plot.ScaleHeight(), Rgb{255, 255, 0});
    // The scripted dialogs need their answers before the trigger, since the menu command asks for
    // them while it runs.
    dialogs_->QueueAnswer(Answer::Ok);
    dialogs_->QueueFileName("QorTestR.001");
    Trigger("mnuFileSaveReport");
    const QString path = QDir(folder_.path()).filePath(QStringLiteral("QorTestR.001"));
    QVERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A BMP file begins with the letters BM. The extension .001 names no picture format, so the
    // format cannot have come from the file name.
    QCOMPARE(file.read(2), QByteArray("BM"));
    file.close();

    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (identify.isEmpty()) {
      qInfo("ImageMagick's identify is not installed: the check by an outside tool is skipped");
    } else {
      QProcess process;
      // The BMP: prefix makes ImageMagick read the file as a bitmap instead of judging by its
      // extension.
      process.start(identify, {QStringLiteral("BMP:") + path});
      QVERIFY(process.waitForFinished(30000));
      QCOMPARE(process.exitCode(), 0);
      const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
      QVERIFY2(out.contains(QStringLiteral(" BMP")), qPrintable(out));
      // The size is taken from the picture itself: an image of 300 by 200 must be reported as
      // 300x200.
      QVERIFY2(out.contains(QStringLiteral("%1x%2").arg(plot.Image().width()).arg(plot.Image().height())),
               qPrintable(out));
    }

    // Wiped first, so the yellow pixel checked at the end can only come from the file.
    plot.Clear();
    dialogs_->QueueFileName("QorTestR.001");
    Trigger("mnuFileOpenReport");
    QCOMPARE(ctx_->state.run.ReportPictureShown, std::int16_t{1});
    QCOMPARE(plot.Image().pixelColor(0, 0), QColor(255, 255, 0));
  }
};

QTEST_MAIN(FrmEditorsTest)
#include "frm_editors_test.moc"
