/*
 * Builds the program's objects, joins them through one context, and takes them down again in a
 * fixed order. Both constructors end in Assemble, which needs the printer and window to exist
 * already. Start-up runs through the window only once the controllers' lock is held, and an
 * outside abort also goes through the window to reach the context.
 */
#include "random/ui/random_program.h"

#include <QPageLayout>
#include <QPrinter>

#include "common/ui/launch_on_cards.h"
#include "common/outside_abort.h"
#include "random/engine/run_control.h"
#include "common/ui/printer.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "random/display/random_screen.h"
#include "random/engine/random_context.h"
#include "random/engine/startup.h"
#include "common/ui/qt_report_printer.h"
#include "random/report/random_test_report.h"
#include "random/ui/frm_tam.h"

namespace qor8 {
namespace {
constexpr const char* kProgramName = "Qor8Tam";
}  // namespace

RandomProgram::RandomProgram()
    : printer_(std::make_unique<Printer>(kProgramName)), frmTam_(std::make_unique<FrmTam>()) {
  qtDialogs_ = std::make_unique<QtDialogs>(frmTam_.get(), std::string{}, printer_.get());
  qtClock_ = std::make_unique<QtClock>();
  stdRandom_ = std::make_unique<StdRandom>();
  Assemble(*qtDialogs_, *qtClock_, *stdRandom_);
}

// The caller keeps ownership of the boxes and clock, so qtDialogs_ and qtClock_ stay null here. A
// null `random` is replaced by a StdRandom that the program owns.
RandomProgram::RandomProgram(Dialogs& dialogs, Clock& clock, RandomSource* random)
    : printer_(std::make_unique<Printer>(kProgramName)), frmTam_(std::make_unique<FrmTam>()) {
  if (!random) {
    stdRandom_ = std::make_unique<StdRandom>();
    random = stdRandom_.get();
  }
  Assemble(dialogs, clock, *random);
}

// The window goes last: its handlers must not outlive the context they act on.
RandomProgram::~RandomProgram() {
  frmTam_->hide();
  // Users go before what they use: the report holds references to the report printer, the screen's
  // state and the context.
  report_.reset();
  reportPrinter_.reset();
  screen_.reset();
  frmTam_.reset();
  ctx_.reset();
}

// The order matters: the screen is built on the context, and the report on the context, the
// screen's state and the report printer.
void RandomProgram::Assemble(Dialogs& dialogs, Clock& clock, RandomSource& random) {
  ctx_ = std::make_unique<RandomContext>(RandomPorts{dialogs, *frmTam_, clock, random});
  screen_ = std::make_unique<RandomScreen>(*ctx_);
  ctx_->Attach(*screen_);
  reportPrinter_ = std::make_unique<QtReportPrinter>(*printer_, *frmTam_, kProgramName);
  report_ = std::make_unique<RandomTestReport>(*ctx_, screen_->State(), *reportPrinter_);
  ctx_->Attach(*report_);
  frmTam_->Attach(*ctx_);

  // The printer's orientation as the program found it (1 portrait, 2 landscape).
  ctx_->state.display.SavedPrinterOrientation = printer_->Landscape() ? 2 : 1;
  // At the end the printer gets back the orientation it had at start-up (one never made
  // still has it).
  frmTam_->SetPrinterRestore([this] {
    // Reads printer_ and ctx_ when called, not when set, so both must still be alive then.
    if (!printer_->Made()) return;
    printer_->Device().setPageOrientation(ctx_->state.display.SavedPrinterOrientation == 2
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait);
  });
}

void RandomProgram::Launched(std::filesystem::file_time_type processStart) {
  LaunchOnCards(lock_, ctx_->state.remote.Mailbox, ctx_->Board(), processStart);
}

void RandomProgram::RunStartUp() {
  if (!lock_.Take(ctx_->dialogs, kProgramName, ctx_->state.remote.Mailbox)) return;
  frmTam_->RunStartUp([this] { StartProgram(*ctx_); });
}

void RandomProgram::AbortTest(std::string_view reason) {
  // The capture copies the view, not its characters, so the caller's text must last until the
  // lambda has run.
  frmTam_->Run([reason](RandomContext& c) { AbortFromOutside(c, c.state.run.AbortCode, c.state.run.AbortText, reason); });
}

}  // namespace qor8
