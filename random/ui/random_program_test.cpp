// Qor8Tam as main() starts it: the start-up form shows first and the program is built while the
// form is up, not before the form is on the screen and not only once its time is up.
#include <QtTest>

#include "common/ui/program_launch.h"
#include "common/ui/startup_form.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"

class RandomLaunchTest : public QObject {
  Q_OBJECT

 private slots:
  void buildsTheProgramWhileTheStartupFormIsUp() {
    qputenv("QOR8_STARTUP_MS", "86400000");  // up for as long as the program takes to build
    qor8::ProgramLaunch<qor8::RandomProgram> launch(qor8::StartupDesign::Random());
    qunsetenv("QOR8_STARTUP_MS");
    QVERIFY(launch.Form().isVisible());
    QVERIFY(!launch.Built());  // the form goes to the screen first
    QTRY_VERIFY_WITH_TIMEOUT(launch.Built(), 120000);
    QVERIFY(launch.Form().isVisible());
    QVERIFY(!launch.Form().Started());
    QVERIFY(!launch.Built()->Window().isVisible());  // shown by the start-up sequence
  }
};

QTEST_MAIN(RandomLaunchTest)
#include "random_program_test.moc"
