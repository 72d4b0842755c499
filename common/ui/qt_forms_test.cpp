// QtForms: every property reaches the right kind of control by objectName.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "common/ui/qt_forms.h"

using qor8::QtForms;
using qor8::Rgb;

// Drives one window, holding a control of each tested kind, through a single QtForms. Qt Test runs
// the private slots in the order declared, after initTestCase, and they share these objects: a
// caption, check mark or disabled state left by one test is still there in the next.
class QtFormsTest : public QObject {
  Q_OBJECT

 private:
  QMainWindow window;
  QtForms forms;
  // The window owns these through Qt's parent chain, so the plain pointers are never deleted here;
  // they let a test check the widget itself instead of trusting what QtForms reads back.
  QLabel* label = nullptr;
  QPushButton* button = nullptr;
  QAction* item = nullptr;
  QLineEdit* edit = nullptr;
  QProgressBar* gauge = nullptr;
  QTimer* timer = nullptr;

  // Hands the object back with its own type, so creating, naming and storing it fit in one
  // expression.
  template <class T>
  T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
  }

 private slots:
  void initTestCase() {
    // Naming the window lets the tests reach the root itself, not just its children.
    window.setObjectName(QStringLiteral("frmTam"));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    label = Named(new QLabel(central), "lblMode");
    button = Named(new QPushButton(central), "cmdStart");
    edit = Named(new QLineEdit(central), "TxtRate");
    gauge = Named(new QProgressBar(central), "Gauge1");
    // A maximum below the default of 100 is needed for the clamping test: 90 would otherwise be a
    // valid value.
    gauge->setRange(0, 70);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button),
                       static_cast<QWidget*>(edit), static_cast<QWidget*>(gauge)})
      layout->addWidget(w);
    window.setCentralWidget(central);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("View"));
    // The brackets are ordinary characters of the name, which is matched as a whole string.
    item = Named(menu->addAction(QStringLiteral("Ch#4 Response")), "mnuViewResponse(3)");
    // A timer is no widget; having the window as parent is what puts it within reach of the
    // search.
    timer = Named(new QTimer(&window), "tmrUpdate");
    forms.AddRoot(&window);
  }

  void captionsReachLabelsButtonsActionsAndTheWindow() {
    forms.SetCaption("lblMode", "ABORTED");
    forms.SetCaption("cmdStart", "START");
    forms.SetCaption("mnuViewResponse(3)", "Ch#4");
    forms.SetCaption("frmTam", "Qor-8 RANDOM VIBRATION CONTROL ");
    QCOMPARE(label->text(), QStringLiteral("ABORTED"));
    QCOMPARE(button->text(), QStringLiteral("START"));
    QCOMPARE(item->text(), QStringLiteral("Ch#4"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Qor-8 RANDOM VIBRATION CONTROL "));
    QCOMPARE(forms.Caption("lblMode"), std::string("ABORTED"));
  }

  // A caption set again is compared with what is shown before anything is converted: every
  // change still reaches the label, in plain ASCII and beyond it.
  void aCaptionSetAgainShowsEveryChange() {
    // The steps cover a changed last digit, a shorter text that is a prefix of the one before, an
    // empty text, a repeat beyond ASCII and a return to ASCII. The literals are split after \xb0
    // because C and F are hex digits and would be read as part of the escape.
    for (const char* text : {"E.T. = 00:00:01", "E.T. = 00:00:02", "E.T. = 00:00:0", "",
                             "25 \xc2\xb0" "C", "25 \xc2\xb0" "F", "25 \xc2\xb0" "F", "25 F"}) {
      forms.SetCaption("lblMode", text);
      QCOMPARE(label->text(), QString::fromUtf8(text));
    }
  }

  void checksEnabledVisibleAndValues() {
    forms.SetChecked("mnuViewResponse(3)", true);
    QVERIFY(item->isChecked());
    QVERIFY(forms.Checked("mnuViewResponse(3)"));
    forms.SetEnabled("mnuViewResponse(3)", false);
    QVERIFY(!forms.Enabled("mnuViewResponse(3)"));
    forms.SetVisible("lblMode", false);
    QVERIFY(!forms.Visible("lblMode"));
    forms.SetVisible("lblMode", true);
    // The window is never shown by these tests, so this holds only because Visible reports the
    // state as set.
    QVERIFY(forms.Visible("lblMode"));
    forms.SetText("TxtRate", "5120");
    QCOMPARE(forms.Text("TxtRate"), std::string("5120"));
    forms.SetValue("Gauge1", 90);  // held within the gauge's range
    QCOMPARE(forms.Value("Gauge1"), 70);
    forms.SetForeColor("cmdStart", Rgb{255, 0, 0});
    QVERIFY(forms.ForeColor("cmdStart") == (Rgb{255, 0, 0}));
  }

  // Colours set again on every pass change nothing; a back colour that only happens to equal
  // the inherited one still becomes the control's own, so a later change of the window's
  // palette leaves it as set.
  void coloursSetAgainStayAndAreTheControlsOwn() {
    auto* lamp = Named(new QLabel(window.centralWidget()), "lblDMode");
    lamp->setAutoFillBackground(true);  // filled with the window's colour until one is set
    const QColor inherited = lamp->palette().color(QPalette::Window);
    const Rgb back{static_cast<std::uint8_t>(inherited.red()), static_cast<std::uint8_t>(inherited.green()),
                   static_cast<std::uint8_t>(inherited.blue())};
    // The first call must store the colour although it equals the inherited one; the second finds
    // it already owned and returns early.
    forms.SetBackColor("lblDMode", back);
    forms.SetBackColor("lblDMode", back);
    QPalette changed = window.palette();
    changed.setColor(QPalette::Window, Qt::magenta);
    // A new window palette passes down to children for the roles they have not set, so magenta
    // would reach the lamp if its colour were still inherited.
    window.setPalette(changed);
    QCOMPARE(lamp->palette().color(QPalette::Window), inherited);
    // Red twice takes the unchanged path, then blue proves that a real change still gets through.
    for (const Rgb fore : {Rgb{255, 0, 0}, Rgb{255, 0, 0}, Rgb{0, 0, 255}}) {
      forms.SetForeColor("lblDMode", fore);
      QVERIFY(forms.ForeColor("lblDMode") == fore);
      QCOMPARE(lamp->palette().color(QPalette::WindowText), QColor(fore.r, fore.g, fore.b));
    }
    forms.SetBackColor("lblDMode", Rgb{0, 255, 0});
    QCOMPARE(lamp->palette().color(QPalette::Window), QColor(0, 255, 0));
    // Clears the magenta so that it does not carry over into later tests.
    window.setPalette(QPalette());
    delete lamp;
  }

  void timersAreClampedAndSwitched() {
    // An interval of 0 is raised to 1 ms, while 999000 ms passes through unchanged.
    forms.SetTimerInterval("tmrUpdate", 0);
    QCOMPARE(forms.TimerInterval("tmrUpdate"), 1);
    forms.SetTimerInterval("tmrUpdate", 999000);
    QCOMPARE(forms.TimerInterval("tmrUpdate"), 999000);
    forms.SetTimerEnabled("tmrUpdate", true);
    QVERIFY(timer->isActive());
    forms.SetTimerEnabled("tmrUpdate", false);
    QVERIFY(!forms.TimerEnabled("tmrUpdate"));
  }

  void unknownNamesAreIgnored() {
    // Passes by not crashing: there is no control whose state could be checked.
    forms.SetCaption("lblNoSuchLabel", "x");
    QCOMPARE(forms.Caption("lblNoSuchLabel"), std::string());
    QVERIFY(!forms.Checked("mnuNoSuchItem"));
    QCOMPARE(forms.Value("Gauge9"), 0);
  }
};

QTEST_MAIN(QtFormsTest)
#include "qt_forms_test.moc"
