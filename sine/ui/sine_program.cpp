#include "sine/ui/sine_program.h"

#include <QPageLayout>
#include <QPrinter>

#include "common/ui/picture_box.h"
#include "common/ui/printer.h"
#include "common/ui/qt_clock.h"
#include "common/ui/qt_dialogs.h"
#include "common/ui/startup_form.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/startup.h"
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
  startup_.reset();
  frmJov_->hide();
  scheduler_.reset();
  screen_.reset();
  frmJov_.reset();
  ctx_.reset();
}

void SineProgram::Assemble(Dialogs& dialogs, Clock& clock) {
  ctx_ = std::make_unique<SineContext>(SinePorts{dialogs, *frmJov_, clock});
  screen_ = std::make_unique<SineScreen>(*ctx_, frmJov_->PlotBox());
  screen_->SetPictureSaver([this](const std::string& path) { frmJov_->SavePicture(path); });
  // File > Print Report and Auto Print reach the printed report through SetReportAction.
  ctx_->Attach(*screen_);
  scheduler_ = std::make_unique<PassScheduler>(*ctx_);
  frmJov_->Attach(*ctx_);
  frmJov_->AttachScreen(*screen_);
  frmJov_->AttachScheduler(*scheduler_);

  // At the end the printer gets back the orientation it had at start-up (one never made
  // still has it).
  frmJov_->SetPrinterRestore([this] {
    if (!printer_->Made()) return;
    printer_->Device().setPageOrientation(ctx_->state.run.SavedPrinterOrientation == 2 ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
  });
}

void SineProgram::Start() {
  startup_ = std::make_unique<StartupForm>(StartupDesign::Sine(), [this] { RunStartUp(); });
  startup_->Start();
}

void SineProgram::RunStartUp() {
  frmJov_->Guard([this] { StartProgram(*ctx_); });
  scheduler_->Start();
}

}  // namespace qor8
