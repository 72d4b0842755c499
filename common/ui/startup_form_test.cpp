// The start-up form runs the program's start-up sequence once, after its interval, and keeps
// the application alive while it closes.
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QtTest>

#include "common/ui/startup_form.h"

using qor8::StartupDesign;
using qor8::StartupForm;

Q_DECLARE_METATYPE(qor8::StartupDesign)

class StartupFormTest : public QObject {
  Q_OBJECT

 private slots:
  void runsTheSequenceOnceAfterItsInterval() {
    int runs = 0;
    bool formShownDuringRun = true;
    bool quitOnCloseDuringRun = true;
    StartupForm* form = nullptr;
    StartupForm startup(
        StartupDesign::Random(),
        [&] {
          ++runs;
          formShownDuringRun = form->isVisible();
          quitOnCloseDuringRun = QApplication::quitOnLastWindowClosed();
          // A modal box in the sequence runs its own event loop while the timer could fire.
          QEventLoop loop;
          QTimer::singleShot(200, &loop, &QEventLoop::quit);
          loop.exec();
        },
        30);
    form = &startup;
    QCOMPARE(startup.Interval(), 30);
    startup.Start();
    QVERIFY(startup.isVisible());
    QCOMPARE(runs, 0);  // not before its timer fires
    QTRY_COMPARE(runs, 1);
    QVERIFY(!formShownDuringRun);  // closed first, then the sequence
    QVERIFY(!quitOnCloseDuringRun);
    QTest::qWait(150);
    QCOMPARE(runs, 1);
    QVERIFY(startup.Started());
    QVERIFY(QApplication::quitOnLastWindowClosed());  // the main window's close ends the program
  }

  // Work waiting for the form (the program's window) can start once its picture is out, while
  // its time runs; a later repaint does not start it again.
  void signalsItsFirstPictureOnceBeforeItsTimeIsUp() {
    int runs = 0;
    StartupForm startup(StartupDesign::Random(), [&] { ++runs; }, 60000);
    QSignalSpy painted(&startup, &StartupForm::Painted);
    startup.Start();
    QCOMPARE(painted.count(), 0);  // queued after the paint
    QTRY_COMPARE(painted.count(), 1);
    startup.repaint();
    QTest::qWait(50);
    QCOMPARE(painted.count(), 1);
    QCOMPARE(runs, 0);
    QVERIFY(startup.isVisible());
  }

  void keepsTheDesignedTexts_data() {
    QTest::addColumn<StartupDesign>("design");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("model");
    QTest::newRow("random") << StartupDesign::Random() << "Tam-1 Start-up" << "Qor-8";
    QTest::newRow("shock") << StartupDesign::Shock() << "Qor-4 Start-up" << "Qor-8";
    QTest::newRow("sine") << StartupDesign::Sine() << "Jov-1 Start-up" << "  Qor-8";
  }

  void keepsTheDesignedTexts() {
    QFETCH(StartupDesign, design);
    QFETCH(QString, caption);
    QFETCH(QString, model);
    StartupForm startup(design, [] {}, 1000);
    QCOMPARE(startup.windowTitle(), caption);
    auto label = startup.findChild<QLabel*>("Label4");
    QVERIFY(label);
    QCOMPARE(label->text(), model);
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x23, 0x82, 0xEB));
    QVERIFY(startup.findChild<QLabel*>("Label5"));
  }

  void intervalFromEnvironment() {
    qputenv("QOR8_STARTUP_MS", "123");
    StartupForm fromEnvironment(StartupDesign::Random(), [] {});
    qputenv("QOR8_STARTUP_MS", "0");
    StartupForm noWait(StartupDesign::Random(), [] {});
    qputenv("QOR8_STARTUP_MS", "nonsense");
    StartupForm byDefault(StartupDesign::Random(), [] {});
    qunsetenv("QOR8_STARTUP_MS");
    QCOMPARE(fromEnvironment.Interval(), 123);
    QCOMPARE(noWait.Interval(), 1);  // the shortest a timer waits
    QCOMPARE(byDefault.Interval(), 4000);
  }
};

QTEST_MAIN(StartupFormTest)
#include "startup_form_test.moc"
