#pragma once
// The Qor8Tam program as one object: its printer, main window, dialogs, clock, chance, context,
// screen display and report, wired together as the program runs them. main() builds one with
// the Qt dialogs and the system clock; tests build the very same program with dialogs and a
// clock of their own and run its start-up and its ticks in-process.

#include <filesystem>
#include <memory>
#include <string_view>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/ui/controller_lock.h"

namespace qor8 {

class FrmTam;
class Printer;
class QtDialogs;
class QtClock;
class RandomContext;
class RandomScreen;
class RandomTestReport;
class QtReportPrinter;
class StdRandom;

class RandomProgram {
 public:
  // The program with the Qt boxes, the system clock and a time-seeded chance.
  RandomProgram();
  // The program with the given boxes and clock (both must outlive it); chance stays the
  // program's own unless `random` is given.
  RandomProgram(Dialogs& dialogs, Clock& clock, RandomSource* random = nullptr);
  ~RandomProgram();
  RandomProgram(const RandomProgram&) = delete;
  RandomProgram& operator=(const RandomProgram&) = delete;

  // Runs the start-up sequence (`StartProgram`), as the start-up form does once it closes,
  // once it holds the controllers' lock; while another controller runs, one box says so and
  // the sequence does not run (no card opened, no mailbox read, no window shown).
  // As the launch builds it, before the start-up form's time is up: the process's start kept for
  // the mailbox (a record changed since is a command), the controllers' lock taken without a box
  // and, once held, the drive 0 on every card that answers (RestCardsAtLaunch).
  void Launched(std::filesystem::file_time_type processStart);
  void RunStartUp();
  // The test aborted from outside the window (a stop signal) as the operator's abort key aborts
  // it, `reason` shown as the program's aborts show theirs; the program goes on.
  void AbortTest(std::string_view reason);

  FrmTam& Window() { return *frmTam_; }
  RandomContext& Context() { return *ctx_; }
  RandomScreen& Screen() { return *screen_; }
  Printer& ProgramPrinter() { return *printer_; }

 private:
  void Assemble(Dialogs& dialogs, Clock& clock, RandomSource& random);

  ControllerLock lock_;  // let go last, as the program ends
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<FrmTam> frmTam_;
  std::unique_ptr<QtDialogs> qtDialogs_;
  std::unique_ptr<QtClock> qtClock_;
  std::unique_ptr<StdRandom> stdRandom_;
  std::unique_ptr<RandomContext> ctx_;
  std::unique_ptr<RandomScreen> screen_;
  std::unique_ptr<QtReportPrinter> reportPrinter_;
  std::unique_ptr<RandomTestReport> report_;
};

}  // namespace qor8
