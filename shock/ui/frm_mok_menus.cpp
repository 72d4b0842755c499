// frmMok's menu bar: every item named as its control, with its caption and its handler.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/report_commands.h"
#include "common/ui/clipboard.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_builder.h"
#include "common/ui/picture_box.h"
#include "common/ui/qt_text.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/clipboard_data.h"
#include "shock/ui/file_menu.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/help_menu.h"
#include "shock/ui/settings_menus.h"
#include "shock/ui/setup_menu.h"
#include "shock/ui/waveshape_file.h"

namespace qor8 {
namespace {

// The plot picture box as the report picture's file.
class PictureBoxFile : public PlotPicture {
 public:
  // Only a reference is kept, so the box must outlive the adapter. The two report handlers in
  // BuildFileMenu each make one on the stack for a single click, so a command that receives it
  // must not hold on to it after returning.
  explicit PictureBoxFile(PictureBox& box) : box_(box) {}
  void SavePicture(const std::string& path) override { box_.SavePicture(ToQString(path)); }
  void LoadPicture(const std::string& path) override { box_.LoadPicture(ToQString(path)); }

 private:
  PictureBox& box_;
};

using Handler = std::function<void(ShockContext&)>;

}  // namespace

// The order of the calls to this sets the order of the menus on the bar. The name matters beyond
// display, because BuildMenus later finds controls by such names.
QMenu* FrmMok::TopMenu(const char* name, const char* caption) {
  return AddTopMenu(*menuBar(), name, caption);
}

QMenu* FrmMok::Menu(QMenu* parent, const char* name, const char* caption) {
  return AddSubMenu(*parent, name, caption);
}

// Wrapping the handler in Run gives each item built here the same rules: nothing happens before
// Attach or once the program is ending, a command given while a pulse's block is awaited is held,
// and an escaping error goes to Guard. The handler is captured by value because the connection
// outlives this call. Commands that must not wait, such as Exit and Abort, are added with
// AddMenuItem directly instead.
QAction* FrmMok::Item(QMenu* menu, const QString& name, const QString& caption, Handler handler) {
  return AddMenuItem(*menu, name, caption, [this, handler] { Run(handler); });
}

// One plain function serves the whole control array, with the item's index as its second argument.
// Both `click` and `k` are captured by value, since Run may put the command in held_ and call it
// long after the click has returned. The %1 in the caption is the place for the channel's number.
void FrmMok::ChannelItems(QMenu* menu, const char* array, const char* caption,
                          void (*click)(ShockContext&, int)) {
  AddChannelItems(*menu, array, caption,
                  [this, click](int k) { Run([click, k](ShockContext& c) { click(c, k); }); });
}

// The constructor calls this before Attach, so ctx_ is still null here: the builders may only
// store handlers, not use the context. It also runs after BuildControls, so picPlot_ already
// exists. The marks and the disabling come last because they look items up by name, and the items
// must have been built by then.
void FrmMok::BuildMenus() {
  BuildFileMenu();
  BuildSystemMenu();
  BuildInputsMenu();
  BuildShockMenu();
  BuildTestMenu();
  BuildRunMenu();
  BuildViewMenu();
  BuildToolsAndHelpMenus();
  // Marks of the design.
  for (const char* name : {"mnuFileColorsMono", "mnuViewChannelsAll", "mnuViewTest", "mnuViewVel",
                           "mnuViewDisp", "mnuTestPretest"}) {
    SetChecked(name, true);
  }
  // With DIO and USB disabled, the PCI card is the only interface that can be picked from the menu
  // as built, although all three items carry a handler. The third name is an item whose handler is
  // empty.
  for (const char* name : {"mnuSystemInterfaceDIO", "mnuSystemInterfaceUSB", "mnuInputsActive"}) {
    SetEnabled(name, false);
  }
}

void FrmMok::BuildFileMenu() {
  QMenu* m = TopMenu("mnuFile", "&File");
  Item(m, "mnuFileOpenProfile", "&Open Profile", FileOpenProfileClick);
  Item(m, "mnuFileOpenLegacyProfile", "Open Qor-4 Profile", FileOpenLegacyProfileClick);
  // The lambda captures the window and reads picPlot_ at the click. The report command sees the
  // plot only through the PlotPicture interface, so it can load or save a picture without knowing
  // the widget.
  Item(m, "mnuFileOpenReport", "Open &Report", [this](ShockContext& c) {
    PictureBoxFile picture(*picPlot_);
    FileOpenReportClick(c, picture);
  });
  Item(m, "mnuFileSaveProfile", "&Save Profile", FileSaveProfileClick);
  Item(m, "mnuFileSaveReport", "Save Report", [this](ShockContext& c) {
    PictureBoxFile picture(*picPlot_);
    FileSaveReportClick(c, picture);
  });
  Item(m, "mnuFileExport", "Export Test Data", FileExportClick);
  AddSeparator(*m, "mnuFileSpace1");
  Item(m, "mnuFilePrinterSetup", "Printer Setup", [this](ShockContext& c) {
    TitlePrinterSetupDialog(*this);
    FilePrinterSetupClick(c);
  });
  QMenu* colors = Menu(m, "mnuFileColor", "Print Color");
  // Both color items run the same handler, which receives only the context. It is not told which
  // of the two was clicked, so the new setting has to follow from the state and not from the item.
  Item(colors, "mnuFileColorsColors", "Colors", FilePrintColorClick);
  Item(colors, "mnuFileColorsMono", "Monochrome", FilePrintColorClick);
  Item(m, "mnuFilePrint", "&Print Report", FilePrintClick);
  AddSeparator(*m, "mnuFileSpace2");
  // Exit does not go through Run, which would hold it while a pulse's block is awaited.
  // ExitCommand makes the checks on ctx_ and ending_ itself, asks for confirmation, and only then
  // shuts down and ends the program. closeEvent takes the same path.
  AddMenuItem(*m, "mnuExit", "E&xit", [this] { ExitCommand(); });
}

void FrmMok::BuildSystemMenu() {
  QMenu* m = TopMenu("mnuSystem", "&System");
  QMenu* iface = Menu(m, "mnuSystemInterface", "Computer Interface");
  Item(iface, "mnuSystemInterfaceDIO", "DIO-24 Card", [](ShockContext& c) { SystemInterfaceClick(c, 0); });
  Item(iface, "mnuSystemInterfacePCI", "Daq1000 PCI Card", [](ShockContext& c) { SystemInterfaceClick(c, 1); });
  Item(iface, "mnuSystemInterfaceUSB", "USB", [](ShockContext& c) { SystemInterfaceClick(c, 2); });
  QMenu* active = Menu(m, "mnuSystemActiveChannels", "Active Input Channels");
  // The number is used three times: for 8 the item is mnuSystemActiveChannels8, its caption reads
  // "8 Input Channels" and the handler passes 8. It is the channel count itself, not an index into
  // the list.
  for (int n : {4, 8, 16}) {
    Item(active, QStringLiteral("mnuSystemActiveChannels%1").arg(n), QStringLiteral("%1 Input Channels").arg(n),
         [n](ShockContext& c) { SystemActiveChannelsClick(c, n); });
  }
  QMenu* address = Menu(m, "mnuSystemAddress", "PCI Card Addresses");
  // The flag passed is false for the master card and true for the slave.
  Item(address, "mnuSystemAddressMaster", "Master", [](ShockContext& c) { SystemAddressClick(c, false); });
  Item(address, "mnuSystemAddressSlave", "Slave", [](ShockContext& c) { SystemAddressClick(c, true); });
  QMenu* units = Menu(m, "mnuSystemUnits", "&Units");
  Item(units, "mnuSystemUnitsEnglish", "&English", [](ShockContext& c) { SystemUnitsClick(c, 0); });
  Item(units, "mnuSystemUnitsMetric", "&Metric", [](ShockContext& c) { SystemUnitsClick(c, 1); });
  Item(units, "mnuSystemUnitsHybrid", "&Hybrid ( MM And G )", [](ShockContext& c) { SystemUnitsClick(c, 2); });
  QMenu* seps = Menu(m, "mnuSystemSeps", "Numeric Separators");
  Item(seps, "mnuSystemSepsEnglish", "English ( 1,000.00 )", [](ShockContext& c) { SystemSepsClick(c, false); });
  Item(seps, "mnuSystemSepsReversed", "Reversed ( 1.000,00 )", [](ShockContext& c) { SystemSepsClick(c, true); });
  Item(m, "mnuSystemManualSteps", "Manual Mode Steps", SystemManualStepsClick);
  AddSeparator(*m, "mnuSystemSpace1");
  Item(m, "mnuSystemMaxD", "Max. &Displacement", SystemMaxDClick);
  Item(m, "mnuSystemMaxV", "Max. &Velocity", SystemMaxVClick);
  Item(m, "mnuSystemMaxA", "Max. &Acceleration", SystemMaxAClick);
  AddSeparator(*m, "mnuSystemSpace2");
  Item(m, "mnuSystemLowGain", "Low Gain Trip Point", SystemLowGainClick);
  Item(m, "mnuSystemOpenLoop", "Open Loop Trip Point", SystemOpenLoopClick);
  QMenu* cal = Menu(m, "mnuSystemCal", "Calibration Factors");
  ChannelItems(cal, "mnuSystemCalGain", "Ch#%1 Gain", SystemCalGainClick);
  Item(cal, "mnuSystemCalUpdate", "Update Calibration Factors", SystemCalUpdateClick);
}

void FrmMok::BuildInputsMenu() {
  QMenu* m = TopMenu("mnuInputs", "&Inputs");
  QMenu* sens = Menu(m, "mnuInputsSensitivity", "Accelerometer Sensitivities");
  ChannelItems(sens, "mnuInputsSens", "Ch#%1 Sensitivity", InputsSensClick);
  AddSeparator(*m, "mnuInputsSpace1");
  QMenu* current = Menu(m, "mnuInputsCurrentSources", "Current Sources");
  ChannelItems(current, "mnuInputsCurrent", "Ch#%1 Current", InputsCurrentClick);
  AddSeparator(*m, "mnuInputsSpace2");
  Item(m, "mnuInputsTriggerLevel", "Transient Trigger Level", InputsTriggerLevelClick);
  AddSeparator(*m, "mnuInputsSpace3");
  Item(m, "mnuInputsActive", "Active Input Channels", [](ShockContext&) {});
  QMenu* accel = Menu(m, "mnuInputsAccel", "&Accelerometer");
  Item(accel, "mnuInputsAccelModel", "&Model #", InputsAccelModelClick);
  Item(accel, "mnuInputsAccelSerial", "&Serial #", InputsAccelSerialClick);
  Item(m, "mnuInputsRemote", "&Remote Controls", InputsRemoteClick);
  Item(m, "mnuInputsDllControl", "Software Remote Control", InputsDllControlClick);
}

void FrmMok::BuildShockMenu() {
  QMenu* m = TopMenu("mnuShock", "&Shock Setup");
  QMenu* shape = Menu(m, "mnuShockShape", "&Pulse Shape");
  const std::pair<const char*, const char*> shapes[] = {
      {"mnuShockShapeHalfsine", "Half-Sine"}, {"mnuShockShapeTriangle", "Triangle"},
      {"mnuShockShapeTrap", "Trapezoid"},     {"mnuShockShapeIPSaw", "I. P. Sawtooth"},
      {"mnuShockShapeTPSaw", "T. P. Sawtooth"}, {"mnuShockShapeQuarter", "Quarter-Sine"},
      {"mnuShockShapeCusp", "Parabolic Cusp"}, {"mnuShockShapeSineBurst", "Sine Burst"}};
  // Codes are matched to `shapes` by position, and the menu order is not the code order: k = 1 is
  // Triangle with code 4, while k = 4 is T. P. Sawtooth with code 2. Moving or adding a shape
  // means changing both arrays and the loop's bound together.
  const int codes[] = {1, 4, 5, 3, 2, 6, 7, 8};
  for (int k = 0; k < 8; ++k) {
    // A copy per pass lets the lambda capture the value. The array is local and gone by the time
    // an item is clicked.
    const int code = codes[k];
    Item(shape, shapes[k].first, shapes[k].second, [code](ShockContext& c) { ShockShapeClick(c, code); });
  }
  // The custom shape has a handler of its own and no number in the code table above.
  Item(shape, "mnuShockShapeCustom", "Custom Shape", ShockShapeCustomClick);
  Item(m, "mnuShockAmplitude", "Pulse &Amplitude", ShockAmplitudeClick);
  QMenu* duration = Menu(m, "mnuShockDuration", "Pulse &Duration");
  Item(duration, "mnuShockDurationTime", "Enter Time", ShockDurationTimeClick);
  Item(duration, "mnuShockDurationFreq", "Enter Frequency", ShockDurationFreqClick);
  AddSeparator(*m, "mnuShockSpace1");
  QMenu* polarity = Menu(m, "mnuShockPolarity", "Polarity");
  Item(polarity, "mnuShockPolarityPos", "Positive", [](ShockContext& c) { ShockPolarityClick(c, 1); });
  Item(polarity, "mnuShockPolarityNeg", "Negative", [](ShockContext& c) { ShockPolarityClick(c, 2); });
  QMenu* rep = Menu(m, "mnuShockRep", "&Repetition Mode");
  Item(rep, "mnuShockRepSingle", "Single Pulse", [](ShockContext& c) { ShockRepetitionClick(c, 1); });
  Item(rep, "mnuShockRepRep", "Repetitive", [](ShockContext& c) { ShockRepetitionClick(c, 2); });
  QMenu* sample = Menu(m, "mnuShockSample", "&Sampling Frequency");
  const char* rates[] = {"1.28 Khz.", "2.56 Khz.", "5.12 Khz.", "10.24 Khz."};
  // Codes start at 1 while both arrays start at 0, hence the `code - 1`. Code 3 takes the third
  // name and "5.12 Khz." and passes 3 to the handler, so kSampleRateItems must stay in the same
  // order as `rates`.
  for (int code = 1; code <= 4; ++code) {
    Item(sample, ToQString(std::string(kSampleRateItems[code - 1])), rates[code - 1],
         [code](ShockContext& c) { ShockSampleClick(c, code); });
  }
  AddSeparator(*m, "mnuShockSpace2");
  QMenu* comp = Menu(m, "mnuShockComp", "Compensation Mode");
  Item(comp, "mnuShockCompAuto", "Automatic Compensation", [](ShockContext& c) { ShockCompensationModeClick(c, false); });
  Item(comp, "mnuShockCompManual", "Manual Compensation", [](ShockContext& c) { ShockCompensationModeClick(c, true); });
  QMenu* levels = Menu(m, "mnuShockCompLevels", "Compensation Levels");
  Item(levels, "mnuShockCompLevelsPre", "Pre-pulse Compensation",
       [](ShockContext& c) { ShockCompensationLevelClick(c, false); });
  Item(levels, "mnuShockCompLevelsPost", "Post-pulse Compensation",
       [](ShockContext& c) { ShockCompensationLevelClick(c, true); });
}

void FrmMok::BuildTestMenu() {
  QMenu* m = TopMenu("mnuTest", "&Test Setup");
  QMenu* control = Menu(m, "mnuTestControl", "Control Mode");
  Item(control, "mnuTestControlAuto", "Automatic", [](ShockContext& c) { TestControlModeClick(c, 0); });
  Item(control, "mnuTestControlManual", "Manual", [](ShockContext& c) { TestControlModeClick(c, 1); });
  Item(control, "mnuTestControlTransient", "Transient Capture", [](ShockContext& c) { TestControlModeClick(c, 2); });
  QMenu* load = Menu(m, "mnuTestComp", "Shaker Load Compensation");
  const char* loads[] = {"Minimum Load", "Moderate Load", "Normal Load", "Heavy Load", "Maximum Load"};
  for (int k = 0; k < 5; ++k) {
    // The name counts from 1 but the handler's argument from 0: k = 2 builds mnuTestComp3, "Normal
    // Load", and passes 2.
    Item(load, QStringLiteral("mnuTestComp%1").arg(k + 1), loads[k], [k](ShockContext& c) { TestLoadClick(c, k); });
  }
  Item(m, "mnuTestEqual", "&Equalization Level", TestEqualClick);
  Item(m, "mnuTestPretest", "&Pretest Level", TestPretestClick);
  Item(m, "mnuTestAbortl", "&Abort Limits", TestAbortLimitsClick);
  Item(m, "mnuTestNumber", "# Pulses", TestNumberClick);
  Item(m, "mnuTestRepRate", "&Repetition Rate", TestRepRateClick);
  Item(m, "mnuTestDrive", "&Max. Drive Level", TestDriveClick);
  Item(m, "mnuTestTitle", "&Title", TestTitleClick);
  Item(m, "mnuTestSubTitle1", "Sub Title #1", [](ShockContext& c) { TestSubTitleClick(c, 1); });
  Item(m, "mnuTestSubTitle2", "Sub Title #2", [](ShockContext& c) { TestSubTitleClick(c, 2); });
  AddSeparator(*m, "mnuTestSpace1");
  Item(m, "mnuTestAutoPrint", "Auto Print", TestAutoPrintClick);
  Item(m, "mnuTestAutoSave", "Auto Save Report", TestAutoSaveClick);
  Item(m, "mnuTestAutoExport", "Auto Export Data", TestAutoExportClick);
  Item(m, "mnuTestDemo", "&Demo Routine", TestDemoClick);
}

void FrmMok::BuildRunMenu() {
  QMenu* m = TopMenu("mnuRun", "Test &Run");
  // These three run the same functions as the EQUALIZE, PRE-TEST and START buttons, also through
  // Run. A start chosen while a pulse's block is awaited is therefore held, and is dropped if the
  // stop count has changed by the time it would run.
  Item(m, "mnuRunEqual", "&Equalize", StartEqualization);
  Item(m, "mnuRunPretest", "&Pretest", StartPretest);
  Item(m, "mnuRunStart", "&Start", StartFullLevelTest);
  // Abort uses RunStop, as the abort picture does, so it acts at once even while a block is
  // awaited. Built with Item it would be held until the wait was over, too late to stop that
  // pulse.
  AddMenuItem(*m, "mnuRunAbort", "&Abort", [this] { RunStop(AbortTest); });
}

void FrmMok::BuildViewMenu() {
  QMenu* m = TopMenu("mnuView", "&View");
  QMenu* channels = Menu(m, "mnuViewChannels", "View Channels");
  Item(channels, "mnuViewChannelsAll", "All Channels", [](ShockContext& c) { ViewChannelsClick(c, 0); });
  Item(channels, "mnuViewChannelsLower", "Channels #1-8", [](ShockContext& c) { ViewChannelsClick(c, 1); });
  Item(channels, "mnuViewChannelsUpper", "Channels #9-16", [](ShockContext& c) { ViewChannelsClick(c, 2); });
  Item(m, "mnuViewTest", "&Test Profile", [](ShockContext& c) { ViewWholePlotClick(c, WholePlotView::kTest); });
  // The channel responses are added straight to the View menu, not to a submenu.
  ChannelItems(m, "mnuViewResponse", "Ch#%1 Response", ViewResponseClick);
  Item(m, "mnuViewDrive", "Drive &Waveform", [](ShockContext& c) { ViewWholePlotClick(c, WholePlotView::kDrive); });
  Item(m, "mnuViewSRS", "Shock Response Spectrum", [](ShockContext& c) { ViewWholePlotClick(c, WholePlotView::kSRS); });
  AddSeparator(*m, "mnuViewSpace1");
  // The trace numbers run downwards through these three items: 26 for acceleration, 25 for
  // velocity, 24 for displacement.
  Item(m, "mnuViewAcc", "Acceleration", [](ShockContext& c) { ViewTraceClick(c, 26); });
  Item(m, "mnuViewVel", "&Velocity", [](ShockContext& c) { ViewTraceClick(c, 25); });
  Item(m, "mnuViewDisp", "&Displacement", [](ShockContext& c) { ViewTraceClick(c, 24); });
  Item(m, "mnuViewAbort", "&Abort Limits", ViewAbortClick);
  AddSeparator(*m, "mnuViewSpace2");
  // The X is only caption text; no shortcut is set here. Typed keys reach their commands through
  // keys_ in eventFilter.
  Item(m, "mnuViewRefresh", "&Refresh Screen       X", [](ShockContext& c) { c.display().RefreshPlot(); });
  QMenu* color = Menu(m, "mnuViewPlotColor", "Plot Background");
  Item(color, "mnuViewPlotColorBlack", "Black", [](ShockContext& c) { ViewPlotColorClick(c, false); });
  Item(color, "mnuViewPlotColorWhite", "White", [](ShockContext& c) { ViewPlotColorClick(c, true); });
  QMenu* x = Menu(m, "mnuViewXaxis", "&X-Axis Scale");
  // The zoom items call the same display methods as the spin buttons beside the plot, where Up
  // zooms in and Down zooms out.
  Item(x, "mnuViewXaxisIn", "Zoom In", [](ShockContext& c) { c.display().ZoomXaxisIn(); });
  Item(x, "mnuViewXaxisOut", "Zoom Out", [](ShockContext& c) { c.display().ZoomXaxisOut(); });
  QMenu* y = Menu(m, "mnuViewYaxis", "&Y-Axis Scale");
  Item(y, "mnuViewYaxisIn", "Zoom In", [](ShockContext& c) { c.display().ZoomYaxisIn(); });
  Item(y, "mnuViewYaxisOut", "Zoom Out", [](ShockContext& c) { c.display().ZoomYaxisOut(); });
}

void FrmMok::BuildToolsAndHelpMenus() {
  QMenu* tools = TopMenu("mnuTools", "Tools");
  // The context argument is ignored because the command reads ctx_ itself. It must still be
  // started through Run, which makes sure that ctx_ is set.
  Item(tools, "mnuCut", "&Copy Plot to Clipboard", [this](ShockContext&) { CopyPlotCommand(); });
  Item(tools, "mnuToolsCopyData", "Copy Data to Clipboard", [this](ShockContext&) { CopyDataCommand(); });
  QMenu* help = TopMenu("mnuHelp", "&Help");
  Item(help, "mnuHelpAboutSoftware", "&About Software",
       [](ShockContext& c) { ShowMokAboutBox(c.dialogs, c.state.run.EditionCode); });
  Item(help, "mnuHelpKeyboard", "&Keyboard", [](ShockContext& c) { ShowMokKeyboardBox(c.dialogs); });
  Item(help, "mnuHelpNew", "What's New?", [](ShockContext& c) { ShowMokWhatsNewBox(c.dialogs); });
  // The help window needs no context, so this item bypasses Run and opens even while a pulse's
  // block is awaited.
  AddMenuItem(*help, "mnuHelpHelp", "Help File", [this] { ShowHelpFile(); });
}

// There is no check of ctx_ here; the caller has to go through Run. The image is fetched after the
// notice returns, so what is copied is the plot as it stands at that moment.
void FrmMok::CopyPlotCommand() {
  ShowCopyPlotNotice(ctx_->dialogs);
  CopyImageToClipboard(picPlot_->Image());
}

// The whole text is built before the clipboard is touched; a clipboard that cannot take it
// stays as it was, without a word.
void FrmMok::CopyDataCommand() { CopyTextToClipboard(BuildClipboardText(*ctx_)); }

// help_ is a QPointer, which turns null by itself when the window is deleted, so no dangling
// pointer is left between calls. The page is found only because the constructor registered the
// help resource. EndProgram hands the same pointer to EndMainWindow.
void FrmMok::ShowHelpFile() {
  ShowHelpWindow(help_, QStringLiteral(":/help/Qor8Mok.html"),
                 QStringLiteral("Qor-8 Classical Shock Control - Help"), this);
}

}  // namespace qor8
