#pragma once
// The Qor8Jov program as one object: its printer, main window, dialogs, clock, context, screen
// display, report and pass scheduler, wired together as the program runs them. main() builds one with
// the Qt dialogs and the system clock; tests build the very same program with dialogs and a
// clock of their own and run its start-up and its passes in-process.

#include <filesystem>
#include <memory>
#include <string_view>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/ui/controller_lock.h"

namespace qor8 {

class FrmJov;
class PassScheduler;
class Printer;
class QtClock;
class QtDialogs;
class QtReportPrinter;
class SineContext;
class SineScreen;
class SineTestReport;

class SineProgram {
 public:
  // The program with the Qt boxes and the system clock.
  SineProgram();
  // The program with the given boxes and clock (both must outlive it).
  SineProgram(Dialogs& dialogs, Clock& clock);
  ~SineProgram();
  SineProgram(const SineProgram&) = delete;
  SineProgram& operator=(const SineProgram&) = delete;

  // Runs the start-up sequence (`StartProgram`), as the start-up form does once it closes,
  // then starts the paced passes, once it holds the controllers' lock; while another
  // controller runs, one box says so and neither runs (no card opened, no mailbox read, no
  // window shown).
  // As the launch builds it, before the start-up form's time is up: the process's start kept for
  // the mailbox (a record changed since is a command), the controllers' lock taken without a box
  // and, once held, the drive 0 on every card that answers (RestCardsAtLaunch).
  void Launched(std::filesystem::file_time_type processStart);
  void RunStartUp();
  // The test aborted from outside the window (a stop signal) as the operator's abort key aborts
  // it, `reason` shown as the program's aborts show theirs; the program goes on.
  void AbortTest(std::string_view reason);

  FrmJov& Window() { return *frmJov_; }
  SineContext& Context() { return *ctx_; }
  SineScreen& Screen() { return *screen_; }
  PassScheduler& Scheduler() { return *scheduler_; }

 private:
  void Assemble(Dialogs& dialogs, Clock& clock);

  ControllerLock lock_;  // let go last, as the program ends
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<FrmJov> frmJov_;
  std::unique_ptr<QtDialogs> qtDialogs_;
  std::unique_ptr<QtClock> qtClock_;
  std::unique_ptr<SineContext> ctx_;
  std::unique_ptr<SineScreen> screen_;
  std::unique_ptr<QtReportPrinter> reportPrinter_;
  std::unique_ptr<SineTestReport> report_;
  std::unique_ptr<PassScheduler> scheduler_;
};

}  // namespace qor8
