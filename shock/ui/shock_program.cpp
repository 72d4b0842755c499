/*
 * Builds the objects of the shock test program, wires them around one shared ShockContext and
 * takes them down in a fixed order. Both constructors end in Assemble, which makes the context
 * first, then the screen and the report built on it, and only then attaches the window. Start-up
 * and an outside abort are both run through the window. Launched and RunStartUp share the lock and
 * the mailbox kept in the context's state.
 */
#include "shock/ui/shock_program.h"

#include <QPageLayout>
#include <QPrinter>

#include "common/ui/launch_on_cards.h"
#include "common/outside_abort.h"
#include "shock/engine/run_abort.h"
#include "common/ui/picture_box.h"
#include "common/ui/printer.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "common/ui/qt_report_printer.h"
#include "shock/display/shock_screen.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/startup.h"
#include "shock/report/shock_test_report.h"
#include "shock/ui/frm_mok.h"

namespace qor8 {
namespace {
constexpr const char* kProgramName = "Qor8Mok";
}  // namespace

ShockProgram::ShockProgram()
    : printer_(std::make_unique<Printer>(kProgramName)), frmMok_(std::make_unique<FrmMok>()) {
  qtDialogs_ = std::make_unique<QtDialogs>(frmMok_.get(), std::string{}, printer_.get());
  qtClock_ = std::make_unique<QtClock>();
  stdRandom_ = std::make_unique<StdRandom>();
  Assemble(*qtDialogs_, *qtClock_, *stdRandom_);
}

ShockProgram::ShockProgram(Dialogs& dialogs, Clock& clock, RandomSource* random)
    : printer_(std::make_unique<Printer>(kProgramName)), frmMok_(std::make_unique<FrmMok>()) {
  // With a null source the program makes and owns a StdRandom, so Assemble always has an object to
  // bind its reference to.
  if (!random) {
    stdRandom_ = std::make_unique<StdRandom>();
    random = stdRandom_.get();
  }
  Assemble(dialogs, clock, *random);
}

// The window goes last but one: its handlers must not outlive the context they act on.
ShockProgram::~ShockProgram() {
  frmMok_->hide();
  // The report was built on the report printer and the screen's state, so it goes before both.
  report_.reset();
  reportPrinter_.reset();
  screen_.reset();
  frmMok_.reset();
  ctx_.reset();
}

void ShockProgram::Assemble(Dialogs& dialogs, Clock& clock, RandomSource& random) {
  ctx_ = std::make_unique<ShockContext>(ShockPorts{dialogs, *frmMok_, clock, random});
  screen_ = std::make_unique<ShockScreen>(*ctx_, frmMok_->PlotBox());
  ctx_->Attach(*screen_);
  reportPrinter_ = std::make_unique<QtReportPrinter>(*printer_, *frmMok_, kProgramName);
  report_ = std::make_unique<ShockTestReport>(*ctx_, screen_->State(), *reportPrinter_);
  ctx_->Attach(*report_);
  frmMok_->Attach(*ctx_);
  frmMok_->SetPlotClick([this](ShockContext&, double x, double y) {
    // The position is stored first because ShowPlotCursor is given none.
    screen_->State().CursorX = static_cast<float>(x);
    screen_->State().CursorY = static_cast<float>(y);
    screen_->ShowPlotCursor();
  });

  // The printer's orientation as the program finds it (1 portrait, 2 landscape), and at the
  // end the orientation saved at start-up (a printer never made still has it) and the font size
  // the window found at its load.
  frmMok_->SetPrinterOrientation([this] { return std::int16_t(printer_->Landscape() ? 2 : 1); });
  // Read once the report printer exists; the restore handler below puts this size back.
  ctx_->state.run.SavedPrinterFontSize = static_cast<float>(reportPrinter_->FontSize());
  frmMok_->SetPrinterRestore([this] {
    reportPrinter_->SetFontSize(ctx_->state.run.SavedPrinterFontSize);
    // The font size is restored either way, but the orientation only on a device already made; any
    // saved value other than 2 gives portrait.
    if (!printer_->Made()) return;
    printer_->Device().setPageOrientation(ctx_->state.run.SavedPrinterOrientation == 2
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait);
  });
}

void ShockProgram::Launched(std::filesystem::file_time_type processStart) {
  LaunchOnCards(lock_, ctx_->state.remote.Mailbox, ctx_->Board(), processStart);
}

void ShockProgram::RunStartUp() {
  // If the lock is not taken, StartProgram is not run.
  if (!lock_.Take(ctx_->dialogs, kProgramName, ctx_->state.remote.Mailbox)) return;
  frmMok_->RunStartUp([this] { StartProgram(*ctx_); });
}

void ShockProgram::AbortTest(std::string_view reason) {
  // The lambda copies only the view, so the text behind it must live until the handler has run.
  frmMok_->RunStop([reason](ShockContext& c) { AbortFromOutside(c, c.state.run.AbortCode, c.state.run.AbortReason, reason); });
}

}  // namespace qor8
