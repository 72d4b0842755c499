// The menu bar of frmJov: every menu and item named as its control, each item bound to its
// handler through the window's guard.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/ui/clipboard.h"
#include "common/ui/help_boxes.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_builder.h"
#include "common/ui/menu_patterns.h"
#include "common/ui/picture_box.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/copy_data.h"
#include "sine/ui/file_commands.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/help_menu.h"
#include "sine/ui/run_controls.h"
#include "sine/ui/settings_menus.h"
#include "sine/ui/sweep_setup_menu.h"

namespace qor8 {

// A null handler is allowed and gives an item that does nothing when clicked. The test matters
// because calling an empty std::function throws, which the guard would report as a run-time error.
// The item keeps its own copy of the handler, so callers may pass temporaries and lambdas.
QAction* FrmJov::Item(QMenu* menu, const QString& name, const QString& caption,
                      std::function<void(SineContext&)> handler) {
  return AddMenuItem(*menu, name, caption, [this, handler] {
    if (handler) Run(handler);
  });
}

namespace {

// Indexed("mnuSweepDwellFreq", 0) gives "mnuSweepDwellFreq(0)". Code that addresses an item by
// name must use this exact form, without a blank before the bracket, as the marks in BuildMenus
// do.
QString Indexed(const char* array, int k) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(array)).arg(k); }

}  // namespace

// The handler is a plain function pointer, copied into the items, so only free functions and
// lambdas without captures fit. The index k joins it at the click and travels on through Run.
void FrmJov::ChannelItems(QMenu* menu, const char* array, const char* caption,
                          void (*click)(SineContext&, int)) {
  AddChannelItems(*menu, array, caption,
                  [this, click](int k) { Run([click, k](SineContext& c) { click(c, k); }); });
}

// The order of these calls is the order of the menus on the bar. The marks come last because they
// address items by name, and those items must exist by then.
void FrmJov::BuildMenus() {
  BuildFileMenu();
  BuildSystemMenu();
  BuildInputsMenu();
  BuildSweepMenu();
  BuildTestMenu();
  BuildRunMenu();
  BuildViewMenu();
  BuildToolsAndHelpMenus();
  // The marks the window is designed with.
  for (const char* item : {"mnuFileColorMono", "mnuRunServoOff", "mnuRunHold", "mnuRunDirUp", "mnuTestControlAverage",
                           "mnuTestAlarm", "mnuViewChannelsAll", "mnuViewResponse(0)", "mnuViewAbort",
                           "mnuViewTransferIn(8)", "mnuViewDisplayAcc"}) {
    // These marks are only a starting state; no handler runs and no setting is written here. A
    // renamed item has to be renamed in this list too.
    SetChecked(item, true);
  }
  // The same two items are given no handler in BuildSystemMenu, so enabling one takes a handler
  // there as well.
  for (const char* item : {"mnuSystemInterfaceDIO", "mnuSystemInterfaceUSB"}) SetEnabled(item, false);
}

void FrmJov::BuildFileMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuFile", "&File");
  // The file command gets the editor as a callback, so it can open the window without knowing its
  // class. Both lambdas capture the window, which owns the menu and so outlives the click.
  Item(m, "mnuFileNew", "&New Profile", [this](SineContext& c) { FileNewClick(c, [this] { ShowProfileEditor(); }); });
  Item(m, "mnuFileOpenProfile", "&Open Profile", FileOpenProfileClick);
  Item(m, "mnuFileOpenLegacyProfile", "Open Qor-4 Profile", FileOpenLegacyProfileClick);
  Item(m, "mnuFileOpenReport", "Open &Report", [this](SineContext& c) { FileOpenReportClick(c, *this); });
  AddSeparator(*m, "mnuFileSpace1");
  Item(m, "mnuFileSaveProfile", "&Save Profile", FileSaveProfileClick);
  Item(m, "mnuFileSaveReport", "Save Report", FileSaveReportClick);
  Item(m, "mnuFileExport", "Export Test Data", FileExportClick);
  AddSeparator(*m, "mnuFileSpace2");
  Item(m, "mnuFilePrinterSetup", "Printer Setup", [this](SineContext& c) {
    // Comes before the command because the command receives only the context and has no access to
    // this window.
    TitlePrinterSetupDialog(*this);
    FilePrinterSetupClick(c);
  });
  QMenu* color = AddSubMenu(*m, "mnuFileColor", "Print Color");
  // Both colour items share one routine, and it is given nothing but the context. It therefore
  // cannot tell which item was clicked and has to work from the state it finds there.
  Item(color, "mnuFileColorColors", "Colors", FilePrintColorClick);
  Item(color, "mnuFileColorMono", "Monochrome", FilePrintColorClick);
  Item(m, "mnuFilePrint", "&Print Report", FilePrintClick);
  AddSeparator(*m, "mnuFileSpace3");
  // Added without Item, so it does not pass through Run: ExitCommand makes the same tests itself
  // and guards only the question. Through Run, the whole of EndProgram would take place inside a
  // guarded handler.
  AddMenuItem(*m, "mnuExit", "E&xit", [this] { ExitCommand(); });
}

void FrmJov::BuildSystemMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuSystem", "&System");
  QMenu* iface = AddSubMenu(*m, "mnuSystemInterface", "Computer Interface");
  // No handler: this item and the USB one below are shown, but BuildMenus disables them.
  Item(iface, "mnuSystemInterfaceDIO", "DIO-24 PCI Card", nullptr);
  Item(iface, "mnuSystemInterfacePCI", "Daq1000 PCI Card", SystemInterfacePciClick);
  Item(iface, "mnuSystemInterfaceUSB", "USB", nullptr);
  QMenu* channels = AddSubMenu(*m, "mnuSystemActiveChannels", "Active Input Channels");
  // The number serves as name suffix, caption and argument alike: 8 gives
  // mnuSystemActiveChannels8, "8 Input Channels" and a call with 8, a channel count and not an
  // index.
  for (int n : {4, 8, 16}) {
    Item(channels, QStringLiteral("mnuSystemActiveChannels%1").arg(n), QStringLiteral("%1 Input Channels").arg(n),
         [n](SineContext& c) { SystemActiveChannelsClick(c, n); });
  }
  QMenu* address = AddSubMenu(*m, "mnuSystemAddress", "PCI Card Addresses");
  // The flag picks the card: false for the master, true for the slave.
  Item(address, "mnuSystemAddressMaster", "Master", [](SineContext& c) { SystemAddressClick(c, false); });
  Item(address, "mnuSystemAddressSlave", "Slave", [](SineContext& c) { SystemAddressClick(c, true); });
  Item(m, "mnuSystemUpdate", "Update &Rate", SystemUpdateRateClick);
  QMenu* units = AddSubMenu(*m, "mnuSystemUnits", "&Units");
  // The units travel as a code in menu order: 0 English, 1 metric, 2 hybrid. Reordering the items
  // must not renumber them.
  Item(units, "mnuSystemUnitsEnglish", "&English", [](SineContext& c) { SystemUnitsClick(c, 0); });
  Item(units, "mnuSystemUnitsMetric", "&Metric", [](SineContext& c) { SystemUnitsClick(c, 1); });
  Item(units, "mnuSystemUnitsHybrid", "&Hybrid ( MM And G's )", [](SineContext& c) { SystemUnitsClick(c, 2); });
  QMenu* seps = AddSubMenu(*m, "mnuSAystemSeps", "Numeric Separators");
  // The flag means reversed separators, so English passes false.
  Item(seps, "mnuSystemSepsEnglish", "English ( 1,000.00 )", [](SineContext& c) { SystemSeparatorsClick(c, false); });
  Item(seps, "mnuSystemSepsReversed", "Reversed ( 1.000,00 )", [](SineContext& c) { SystemSeparatorsClick(c, true); });
  Item(m, "mnuSystemManualSteps", "Manual Mode Steps", SystemManualStepsClick);
  AddSeparator(*m, "mnuSystemSpace1");
  // The three limits share one routine, and the constant tells it which of them to change.
  Item(m, "mnuSystemMaxD", "Max. &Displacement", [](SineContext& c) { SystemLimitClick(c, kSineMaxDisplacement); });
  Item(m, "mnuSystemMaxV", "Max. &Velocity", [](SineContext& c) { SystemLimitClick(c, kSineMaxVelocity); });
  Item(m, "mnuSystemMaxA", "Max. &Acceleration", [](SineContext& c) { SystemLimitClick(c, kSineMaxAcceleration); });
  AddSeparator(*m, "mnuSystemSpace2");
  Item(m, "mnuSystemLowGain", "&Low Gain Trip Point", SystemLowGainClick);
  Item(m, "mnuSystemOpenLoop", "&Open Loop Trip Point", SystemOpenLoopClick);
  QMenu* cal = AddSubMenu(*m, "mnuSystemCal", "Calibration Factors");
  // The %1 in the caption stands for the channel's number. The update item that follows is a
  // single command outside this array and has its own routine.
  ChannelItems(cal, "mnuSystemCalGain", "Ch#%1 Gain", SystemCalGainClick);
  Item(cal, "mnuSystemCalUpdate", "Update Calibration Factors", SystemCalUpdateClick);
}

void FrmJov::BuildInputsMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuInputS", "&Inputs");
  QMenu* sens = AddSubMenu(*m, "mnuInputsSensitivity", "Input Sensitivities");
  ChannelItems(sens, "mnuInputsSens", "Ch#%1 Sensitivity", InputsSensClick);
  AddSeparator(*m, "mnuInputsSpace1");
  QMenu* current = AddSubMenu(*m, "mnuInputsCurrentSources", "Current Sources");
  ChannelItems(current, "mnuInputsCurrent", "Ch#%1 Current", InputsCurrentClick);
  AddSeparator(*m, "mnuInputsSpace2");
  QMenu* accel = AddSubMenu(*m, "mnuInputsAccel", "Accelerometer");
  Item(accel, "mnuInputsAccelModel", "Model #", [](SineContext& c) {
    // The prompt is handed the profile's own field, here and for the serial number below, so no
    // separate step copies an answer back.
    PromptText(c.dialogs, "Enter the accelerometer model #", "Accelerometer Model #", c.state.profile.AccelModel);
  });
  Item(accel, "mnuInputsAccelSerial", "Serial #", [](SineContext& c) {
    PromptText(c.dialogs, "Enter the accelerometer serial #", "Accelerometer Serial #", c.state.profile.AccelSerial);
  });
  Item(m, "mnuInputsRemote", "&Remote Controls", InputsRemoteClick);
  // ToggleSettingClick needs the item's name as well as the setting and its two values, here 1 and
  // 0. The name inside the lambda must match the one given to Item, or the routine would address a
  // different item.
  Item(m, "mnuInputsDllControl", "Software Remote Control",
       [](SineContext& c) { ToggleSettingClick(c, "mnuInputsDllControl", kSineSoftwareRemote, 1, 0); });
}

void FrmJov::BuildSweepMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuSweep", "&Sweep Setup");
  Item(m, "mnuSweepLL", "&Lower Limit", SweepLowerLimitClick);
  Item(m, "mnuSweepUL", "&Upper Limit", SweepUpperLimitClick);
  QMenu* type = AddSubMenu(*m, "mnuSweepType", "&Type");
  // The sweep type is passed as a number: 1 logarithmic, 2 linear, 3 Mil-167.
  Item(type, "mnuSweepTypeLog", "Logarithmic", [](SineContext& c) { SweepTypeClick(c, 1); });
  Item(type, "mnuSweepTypeLinear", "Linear", [](SineContext& c) { SweepTypeClick(c, 2); });
  Item(type, "mnuSweepTypeMIL167", "Mil-167", [](SineContext& c) { SweepTypeClick(c, 3); });
  QMenu* rate = AddSubMenu(*m, "mnuSweepRate", "&Rate");
  Item(rate, "mnuSweepRateRate", "Enter Rate", SweepRateClick);
  Item(rate, "mnuSweepRateTime", "Enter Time", SweepTimeClick);
  Item(m, "mnuSweepNo", "# of &Sweeps", SweepCountClick);
  QMenu* dwell = AddSubMenu(*m, "mnuSweepDwell", "Dwell Points");
  Item(dwell, "mnuSweepDwellActive", "# Active Dwell Points", SweepDwellActiveClick);
  // Names and handlers count from 0, captions from 1: k = 0 makes mnuSweepDwellFreq(0), shown as
  // "Dwell Frequency #1", and calls the handler with 0.
  for (int k = 0; k < 10; ++k) {
    Item(dwell, Indexed("mnuSweepDwellFreq", k), QStringLiteral("Dwell Frequency #%1").arg(k + 1),
         [k](SineContext& c) { SweepDwellFrequencyClick(c, k); });
  }
  AddSeparator(*dwell, "mnuSweepDwellSpace1");
  // A second loop, so that the ten frequencies stand together above the separator and the ten
  // times below it. Frequency and time of one dwell point share the same k.
  for (int k = 0; k < 10; ++k) {
    Item(dwell, Indexed("mnuSweepDwellTime", k), QStringLiteral("Dwell Time Duration #%1").arg(k + 1),
         [k](SineContext& c) { SweepDwellTimeClick(c, k); });
  }
  QMenu* resonance = AddSubMenu(*m, "mnuSweepResonance", "Resonance Search and Dwell");
  Item(resonance, "mnuSweepResonanceLL", "Lower Search Frequency Limit", SweepResonanceLowerClick);
  Item(resonance, "mnuSweepResonanceUL", "Upper Search Frequency Limit", SweepResonanceUpperClick);
  Item(resonance, "mnuSweepResonanceEnabled", "Resonance Search Enabled", SweepResonanceEnabledClick);
  AddSeparator(*m, "mnuSweepSpace1");
  QMenu* servo = AddSubMenu(*m, "mnuSweepServoRate", "Servo Rate");
  // The servo rate codes rise with speed: 1 slow, 2 medium, 3 fast.
  Item(servo, "mnuSweepServoRateSlow", "Slow", [](SineContext& c) { SweepServoRateClick(c, 1); });
  Item(servo, "mnuSweepServoRateMedium", "Medium", [](SineContext& c) { SweepServoRateClick(c, 2); });
  Item(servo, "mnuSweepServoRateFast", "Fast", [](SineContext& c) { SweepServoRateClick(c, 3); });
}

void FrmJov::BuildTestMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuTest", "&Test Setup");
  QMenu* mode = AddSubMenu(*m, "mnuTestControl", "Control Mode");
  // The codes do not follow the menu's order: average is 2, extremal 3 and manual 1.
  Item(mode, "mnuTestControlAverage", "Average", [](SineContext& c) { TestControlModeClick(c, 2); });
  Item(mode, "mnuTestControlExtremal", "Extremal", [](SineContext& c) { TestControlModeClick(c, 3); });
  Item(mode, "mnuTestControlManual", "Manual", [](SineContext& c) { TestControlModeClick(c, 1); });
  QMenu* channel = AddSubMenu(*m, "mnuTestControlCh", "Control Channel");
  // Channel 1 has a routine of its own and is not toggled like channels 2 to 4 below.
  Item(channel, "mnuTestControlCh1", "Ch#1", TestControlCh1Click);
  for (int n = 2; n <= 4; ++n) {
    const QString name = QStringLiteral("mnuTestControlCh%1").arg(n);
    // The name is converted and stored inside the lambda, since the loop's variable is gone when
    // the click comes. For n = 3 the item is mnuTestControlCh3 and the setting is
    // SineControlChannelParam(3). Its two values are 2 and 1, not the 1 and 0 passed for the other
    // toggles.
    Item(channel, name, QStringLiteral("Ch#%1").arg(n), [n, item = name.toStdString()](SineContext& c) {
      ToggleSettingClick(c, item, SineControlChannelParam(n), 2, 1);
    });
  }
  // Opens the same editor that File New receives as its callback; if it is already open,
  // ShowProfileEditor brings it forward instead of making a second one.
  Item(m, "mnuTestModify", "&Modify Profile", [this](SineContext&) { ShowProfileEditor(); });
  Item(m, "mnuTestAlarm", "Abort &Limits", TestAbortLimitsClick);
  Item(m, "mnuTestTitle", "&Title", TestTitleClick);
  Item(m, "mnuTestSubTitle1", "Sub Title #1", [](SineContext& c) { TestSubTitleClick(c, 1); });
  Item(m, "mnuTestSubTitle2", "Sub Title 2", [](SineContext& c) { TestSubTitleClick(c, 2); });
  AddSeparator(*m, "mnuTestSpace1");
  // The setting is given as a bare number here and in the two items below (33, 34, 60), in the
  // place where the Inputs menu passes kSineSoftwareRemote.
  Item(m, "mnuTestAutoPrint", "Auto Print", [](SineContext& c) { ToggleSettingClick(c, "mnuTestAutoPrint", 33, 1, 0); });
  Item(m, "mnuTestAutoSave", "Auto Save Report",
       [](SineContext& c) { ToggleSettingClick(c, "mnuTestAutoSave", 34, 1, 0); });
  Item(m, "mnuTestAutoExport", "Auto Export Data",
       [](SineContext& c) { ToggleSettingClick(c, "mnuTestAutoExport", 60, 1, 0); });
}

void FrmJov::BuildRunMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuRun", "Test &Run");
  Item(m, "mnuRunServoOn", "&Servo On", ServoOn);
  // The window's OFF button is bound to ServoOffButton instead, so the two ways of switching off
  // do not start in the same routine.
  Item(m, "mnuRunServoOff", "Servo &Off", ServoOff);
  Item(m, "mnuRunRun", "Sweep &Run", SweepRun);
  Item(m, "mnuRunHold", "Sweep &Hold", SweepHold);
  AddSeparator(*m, "mnuRunSpace1");
  // The flag is true for the upper limit and false for the lower. RunDirection below follows the
  // same pattern, with true for up.
  Item(m, "mnuRunLL", "&Lower Limit", [](SineContext& c) { RunToLimit(c, false); });
  Item(m, "mnuRunUL", "&Upper Limit", [](SineContext& c) { RunToLimit(c, true); });
  QMenu* direction = AddSubMenu(*m, "mnuRunDirection", "&Direction");
  Item(direction, "mnuRunDirUp", "&Up", [](SineContext& c) { RunDirection(c, true); });
  Item(direction, "mnuRunDirDown", "&Down", [](SineContext& c) { RunDirection(c, false); });
  // The same routine as a click on the abort picture, and through the same Run.
  Item(m, "mnuRunAbort", "&Abort", AbortTest);
  Item(m, "mnuRunToggle", "&Toggle Ch#1-Ch#4/8/16", [](SineContext& c) { c.display().StepDisplayChannel(); });
  Item(m, "mnuRunDemo", "Demo Routine", DemoRoutine);
}

void FrmJov::BuildViewMenu() {
  QMenu* m = AddTopMenu(*menuBar(), "mnuView", "&View");
  QMenu* channels = AddSubMenu(*m, "mnuViewChannels", "View Channels");
  // The group is passed as a code: 0 for all channels, 1 for channels 1 to 8, 2 for 9 to 16.
  Item(channels, "mnuViewChannelsAll", "All Channels", [](SineContext& c) { ViewChannelsClick(c, 0); });
  Item(channels, "mnuViewChannelsLower", "Channels #1-8", [](SineContext& c) { ViewChannelsClick(c, 1); });
  Item(channels, "mnuViewChannelsUpper", "Channels #9-16", [](SineContext& c) { ViewChannelsClick(c, 2); });
  // These items go straight into the View menu, not into a submenu. BuildMenus marks the one with
  // index 0 at the start.
  ChannelItems(m, "mnuViewResponse", "Ch#%1 Response", ViewResponseClick);
  QMenu* ave = AddSubMenu(*m, "mnuViewAve", "Average Response");
  // Only eight channels are offered here, while ChannelItems makes sixteen.
  for (int k = 0; k < 8; ++k) {
    Item(ave, Indexed("mnuViewAveResponse", k), QStringLiteral("Ch#%1").arg(k + 1),
         [k](SineContext& c) { ViewAverageClick(c, k); });
  }
  // Only the form port and the item's name are passed, no setting: the click changes the item's
  // mark, which BuildMenus sets at the start.
  Item(m, "mnuViewAbort", "&Abort Limits", [](SineContext& c) { InvertMark(c.forms, "mnuViewAbort"); });
  Item(m, "mnuViewDrive", "&Drive Amplitude", ViewDriveClick);
  QMenu* transfer = AddSubMenu(*m, "mnuViewTransfer", "Transfer Function");
  QMenu* out = AddSubMenu(*transfer, "mnuViewTransferOutput", "Output");
  QMenu* in = AddSubMenu(*transfer, "mnuViewTransferInput", "Input");
  // Ten choices for each side of the transfer function: k from 0 to 7 is a channel, 8 the drive
  // and 9 "Test". So k = 3 shows "Channel #4", while the text made for 8 and 9 is not used. The
  // drive's caption is "Drive " under Output but "Drive Amplitude" under Input.
  for (int k = 0; k < 10; ++k) {
    const QString channel = QStringLiteral("Channel #%1").arg(k + 1);
    Item(out, Indexed("mnuViewTransferOut", k), k < 8 ? channel : (k == 8 ? QStringLiteral("Drive ") : QStringLiteral("Test")),
         [k](SineContext& c) { ViewTransferClick(c, true, k); });
    Item(in, Indexed("mnuViewTransferIn", k),
         k < 8 ? channel : (k == 8 ? QStringLiteral("Drive Amplitude") : QStringLiteral("Test")),
         [k](SineContext& c) { ViewTransferClick(c, false, k); });
  }
  AddSeparator(*m, "mnuViewSpace1");
  QMenu* display = AddSubMenu(*m, "mnuViewDisplay", "Display Mode");
  // The display mode is a code, 1 for acceleration only and 2 for the controlled response.
  Item(display, "mnuViewDisplayAcc", "Acceleration Only", [](SineContext& c) { ViewDisplayModeClick(c, 1); });
  Item(display, "mnuViewDisplayControl", "Controlled Response", [](SineContext& c) { ViewDisplayModeClick(c, 2); });
  Item(m, "mnuViewRefresh", "Refresh Screen", [](SineContext& c) { c.display().RefreshPlot(); });
  QMenu* color = AddSubMenu(*m, "mnuViewPlotColor", "Plot Background");
  Item(color, "mnuViewPlotColorBlack", "Black", [](SineContext& c) { ViewPlotColorClick(c, 0); });
  Item(color, "mnuViewPlotColorWhite", "White", [](SineContext& c) { ViewPlotColorClick(c, 1); });
  QMenu* x = AddSubMenu(*m, "mnuViewXaxis", "&X-Axis scale");
  // True zooms in and false zooms out, on both axes.
  Item(x, "mnuViewXaxisIn", "Zoom In", [](SineContext& c) { c.display().ZoomXaxis(true); });
  Item(x, "mnuViewXaxisOut", "Zoom Out", [](SineContext& c) { c.display().ZoomXaxis(false); });
  QMenu* y = AddSubMenu(*m, "mnuViewYaxis", "&Y-Axis Scale");
  Item(y, "mnuViewYaxisIn", "Zoom In", [](SineContext& c) { c.display().ZoomYaxis(true); });
  Item(y, "mnuViewYaxisOut", "Zoom Out", [](SineContext& c) { c.display().ZoomYaxis(false); });
}

void FrmJov::BuildToolsAndHelpMenus() {
  QMenu* tools = AddTopMenu(*menuBar(), "mnuTools", "Tools");
  Item(tools, "mnuCut", "&Copy Plot to Clipboard", [this](SineContext& c) {
    ShowCopyPlotNotice(c.dialogs);
    // The image is fetched after the notice returns, so the clipboard gets the plot as it stands
    // at that moment.
    CopyImageToClipboard(picPlot_->Image());
  });
  Item(tools, "mnuToolsCopyData", "Copy &Data to Clipboard",
       [](SineContext& c) { CopyTextToClipboard(BuildSineClipboardText(c)); });
  QMenu* help = AddTopMenu(*menuBar(), "mnuHelp", "&Help");
  Item(help, "mnuHelpAboutSoftware", "About &Software", HelpAboutClick);
  Item(help, "mnuHelpKeyboard", "&Keyboard", HelpKeyboardClick);
  Item(help, "mnuHelpNew", "What's New", HelpNewClick);
  // Added without Item because the help page needs no context: it opens before Attach too, when
  // Run would drop the click.
  AddMenuItem(*help, "mnuHelpHelp", "Help File", [this] { ShowHelpFile(); });
}

}  // namespace qor8
