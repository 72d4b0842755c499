#include "sine/ui/sine_program.h"

#include <QPageLayout>
#include <QPrinter>

#include "common/ui/launch_on_cards.h"
#include "common/outside_abort.h"
#include "sine/engine/run_commands.h"
#include "common/ui/picture_box.h"
#include "common/ui/printer.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "common/ui/qt_report_printer.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/startup.h"
#include "sine/report/sine_test_report.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/pass_scheduler.h"

namespace qor8 {
namespace {
constexpr const char* kProgramName = "Qor8Jov";
}  // namespace

SineProgram::SineProgram()
    : printer_(std::make_unique<Printer>(kProgramName)), frmJov_(std::make_unique<FrmJov>()) {
  qtDialogs_ = std::make_unique<QtDialogs>(frmJov_.get(), std::string{}, printer_.get());
  qtClock_ = std::make_unique<QtClock>();
  Assemble(*qtDialogs_, *qtClock_);
}

SineProgram::SineProgram(Dialogs& dialogs, Clock& clock)
    : printer_(std::make_unique<Printer>(kProgramName)), frmJov_(std::make_unique<FrmJov>()) {
  Assemble(dialogs, clock);
}

// The passes stop first; the window goes last: its handlers must not outlive what they act on.
SineProgram::~SineProgram() {
  scheduler_->Stop();
  frmJov_->hide();
  scheduler_.reset();
  report_.reset();
  reportPrinter_.reset();
  screen_.reset();
  frmJov_.reset();
  ctx_.reset();
}

void SineProgram::Assemble(Dialogs& dialogs, Clock& clock) {
  ctx_ = std::make_unique<SineContext>(SinePorts{dialogs, *frmJov_, clock});
  screen_ = std::make_unique<SineScreen>(*ctx_, frmJov_->PlotBox());
  screen_->SetPictureSaver([this](const std::string& path) { frmJov_->SavePicture(path); });
  ctx_->Attach(*screen_);
  // File > Print Report and Auto Print reach the printed report through the screen.
  reportPrinter_ = std::make_unique<QtReportPrinter>(*printer_, *frmJov_, kProgramName);
  report_ = std::make_unique<SineTestReport>(*ctx_, screen_->State(), *reportPrinter_);
  screen_->SetReportAction([this] { report_->PrintReport(); });
  scheduler_ = std::make_unique<PassScheduler>(*ctx_);
  frmJov_->Attach(*ctx_);
  frmJov_->AttachScreen(*screen_);
  frmJov_->AttachScheduler(*scheduler_);

  // At the end the printer gets back the font size the window found at its load and the
  // orientation saved at start-up (a printer never made still has it).
  frmJov_->SetPrinterRestore([this] {
    reportPrinter_->SetFontSize(ctx_->state.run.SavedPrinterFontSize);
    if (!printer_->Made()) return;
    printer_->Device().setPageOrientation(ctx_->state.run.SavedPrinterOrientation == 2 ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
  });
}

void SineProgram::Launched(std::filesystem::file_time_type processStart) {
  LaunchOnCards(lock_, ctx_->Mailbox, ctx_->Board(), processStart);
}

void SineProgram::RunStartUp() {
  if (!lock_.Take(ctx_->dialogs, kProgramName, ctx_->Mailbox)) return;
  frmJov_->Guard([this] { StartProgram(*ctx_); });
  // The window's load keeps the printer's font size.
  ctx_->state.run.SavedPrinterFontSize = static_cast<float>(reportPrinter_->FontSize());
  scheduler_->Start();
}

void SineProgram::AbortTest(std::string_view reason) {
  frmJov_->Run([reason](SineContext& c) { AbortFromOutside(c, c.state.run.AbortCode, c.state.run.AbortReason, reason); });
}

}  // namespace qor8
