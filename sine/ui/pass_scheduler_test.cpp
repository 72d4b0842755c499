// The pass scheduler's timeout slot, called directly: no pass while a pass is under way or a
// command holds the loop, one pass otherwise (an operator's box open or not), and the next
// arming from what is left of the interval.

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <fstream>
#include <string>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_doubles.h"
#include "sine/ui/pass_scheduler.h"

namespace qor8 {

class PassSchedulerTest : public QObject {
  Q_OBJECT

 private:
  ScriptedDialogs dialogs_;
  testing::RecordingSineView forms_;
  FixedClock clock_;

  void Prepare(SineContext& ctx) {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;  // no card: the pass runs on simulated responses
  }

 private slots:
  // An operator's box leaves the loop running; a pass under way (whose own box runs an event
  // loop) holds the next one.
  void OperatorsBoxLetsThePassRunAndAPassUnderWayHoldsIt() {
    SineContext ctx{SinePorts{dialogs_, forms_, clock_}};
    Prepare(ctx);
    PassScheduler scheduler(ctx);
    QDialog box;
    box.setModal(true);
    box.show();
    QVERIFY(QApplication::activeModalWidget() == &box);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    ctx.state.loop.PassRunning = true;
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    QVERIFY(scheduler.Timer().isActive());
    QCOMPARE(scheduler.Timer().interval(), ctx.state.loop.IntervalMs);
    box.close();
  }

  // A command holding the loop holds the pass, and the timer waits a whole interval however
  // late it fired (not 0 ms, which would fire on and on behind the command's box).
  void CommandsHoldHoldsThePass() {
    SineContext ctx{SinePorts{dialogs_, forms_, clock_}};
    Prepare(ctx);
    PassScheduler scheduler(ctx);
    clock_.SetMilliseconds(1000);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    {
      const LoopHold hold(ctx);
      clock_.SetMilliseconds(1500);
      scheduler.OnTimeout();
      QCOMPARE(ctx.state.run.PassCounter, 2.0f);
      QCOMPARE(scheduler.Timer().interval(), ctx.state.loop.IntervalMs);
    }
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 3.0f);
  }

  void ModelessWidgetLetsThePassRun() {
    SineContext ctx{SinePorts{dialogs_, forms_, clock_}};
    Prepare(ctx);
    ctx.Params(66) = 4;  // 250 ms
    PassScheduler scheduler(ctx);
    QWidget editor;
    editor.show();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    clock_.SetMilliseconds(1000);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    QVERIFY(scheduler.Timer().isActive());
    QCOMPARE(scheduler.Timer().interval(), 250);
  }

  // Passes set further apart than a quarter second (Update Rate 1.01 a second): the wait is cut
  // into quarter seconds, each ending in a poll of the stops from outside alone, which takes a
  // mailbox abort at once; the pass comes when it is due.
  void APassIntervalBeyondAQuarterSecondIsCutByStopPolls() {
    SineContext ctx{SinePorts{dialogs_, forms_, clock_}};
    Prepare(ctx);
    ctx.Params(kSinePassRate) = 1.01f;  // 990 ms
    ctx.Params(kSineSoftwareRemote) = 1;
    const QTemporaryDir folder;
    const std::string mailbox = folder.filePath("QorControl.dat").toStdString();
    ctx.MailboxPath = mailbox;
    PassScheduler scheduler(ctx);
    clock_.SetMilliseconds(10000);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    QCOMPARE(scheduler.Timer().interval(), 250);
    ctx.state.run.ServoRunning = 1;
    std::ofstream(mailbox, std::ios::binary) << "2\r\n";
    clock_.SetMilliseconds(10250);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);  // no pass yet
    QCOMPARE(ctx.state.run.ServoRunning, 0.0f);  // the abort taken
    QCOMPARE(scheduler.Timer().interval(), 250);
    clock_.SetMilliseconds(10800);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 2.0f);
    QCOMPARE(scheduler.Timer().interval(), 190);  // what is left of the interval
    clock_.SetMilliseconds(10990);
    scheduler.OnTimeout();
    QCOMPARE(ctx.state.run.PassCounter, 3.0f);
  }

  void NextArmingIsWhatIsLeftOfTheInterval() {
    SineContext ctx{SinePorts{dialogs_, forms_, clock_}};
    Prepare(ctx);
    PassScheduler scheduler(ctx);
    clock_.SetMilliseconds(5000);
    scheduler.OnTimeout();
    QCOMPARE(scheduler.Timer().interval(), 100);
    clock_.SetMilliseconds(5030);  // a later pass that started at 5000 and took 30 ms
    QCOMPARE(PassWaitMs(ctx), 70);
    clock_.SetMilliseconds(5250);  // overran: the next pass at once
    QCOMPARE(PassWaitMs(ctx), 0);
  }
};

}  // namespace qor8

QTEST_MAIN(qor8::PassSchedulerTest)
#include "pass_scheduler_test.moc"
