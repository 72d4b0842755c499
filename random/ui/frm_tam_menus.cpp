// frmTam's menu bar: every item named as its control, with its caption and its handler.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "common/report_commands.h"
#include "common/ui/clipboard.h"
#include "common/ui/form_placement.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_builder.h"
#include "common/ui/menu_patterns.h"
#include "common/ui/qt_text.h"
#include "common/ui/picture_box.h"
#include "random/engine/equalization.h"
#include "random/engine/random_context.h"
#include "random/engine/run_control.h"
#include "random/ui/clipboard_data.h"
#include "random/ui/field_data_form.h"
#include "random/ui/file_commands.h"
#include "random/ui/frm_record.h"
#include "random/ui/frm_tam.h"
#include "random/ui/help_menu.h"
#include "random/ui/inputs_menu.h"
#include "random/ui/profile_setup_menu.h"
#include "random/ui/system_menu.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/view_menu.h"

namespace qor8 {
namespace {

// The plot picture box as the report picture's file.
class PictureBoxFile : public PlotPicture {
 public:
  // Holds the box by reference, so an instance must not outlive the picture box. The handlers
  // below make one on the stack for a single report call. Paths come in as std::string and are
  // turned into QString for the box.
  explicit PictureBoxFile(PictureBox& box) : box_(box) {}
  void SavePicture(const std::string& path) override { box_.SavePicture(ToQString(path)); }
  void LoadPicture(const std::string& path) override { box_.LoadPicture(ToQString(path)); }

 private:
  PictureBox& box_;
};

}  // namespace

// The name becomes the key by which the window later finds the menu, as in SetChecked and
// SetVisible, so it must be unique in the window. The caption is only what the operator reads; an
// & marks the mnemonic letter.
QMenu* FrmTam::TopMenu(const char* name, const char* caption) {
  return AddTopMenu(*menuBar(), name, caption);
}

QMenu* FrmTam::Menu(QMenu* parent, const char* name, const char* caption) {
  return AddSubMenu(*parent, name, caption);
}

// The handler is not connected bare: the action calls Run with it, and Run supplies the
// RandomContext. A handler therefore needs no context of its own and must not assume one exists
// while the menus are being built. It is moved into the closure, which keeps it for later clicks.
QAction* FrmTam::Item(QMenu* menu, const QString& name, const QString& caption,
                      std::function<void(RandomContext&)> handler) {
  return AddMenuItem(*menu, name, caption, [this, handler = std::move(handler)] { Run(handler); });
}

// Separators carry names too, so a listing of the menu can identify them by name like the other
// entries.
void FrmTam::Separator(QMenu* menu, const char* name) { AddSeparator(*menu, name); }

// Makes one item for each channel, named as an array element and captioned from a pattern. The
// index k starts at 0 while the caption counts from 1: with "Ch#%1 Response", mnuViewResponse(0)
// reads "Ch#1 Response". The click function receives the zero-based k, again by way of Run.
void FrmTam::ChannelItems(QMenu* menu, const char* array, const char* caption,
                          void (*click)(RandomContext&, int)) {
  AddChannelItems(*menu, array, caption,
                  [this, click](int k) { Run([click, k](RandomContext& c) { click(c, k); }); });
}

// The builders must run before the marks below, because the marks look items up by name and those
// items exist only once their menu is built. A new mark for an item therefore belongs after the
// last builder call.
void FrmTam::BuildMenus() {
  BuildFileMenu();
  BuildSystemMenu();
  BuildInputsMenu();
  BuildProfileMenu();
  BuildTestMenu();
  BuildRunMenu();
  BuildViewMenu();
  BuildToolsAndHelpMenus();
  // Marks of the design.
  for (const char* name : {"mnuRunStop", "mnuRunFulltest", "mnuRunEqual", "mnuTestControlAverage",
                           "mnuTestPrecompNormal", "mnuViewChannelsAll", "mnuViewResponse(0)",
                           "mnuViewAbort", "mnuFileColorsMono"}) {
    // Gives the display its starting state: stopped, full test, equalizing, average control,
    // normal pre-compensation, all channels with the first response and the abort limits in view,
    // and monochrome print. Later changes to these marks come from the command handlers, not from
    // Qt toggling the items.
    SetChecked(name, true);
  }
  for (const char* name : {"mnuSystemInterfaceDIO", "mnuSystemInterfaceUSB", "mnuProfileFreq250",
                           "mnuSystemUnitsRotary"}) {
    // These items stay in their menus but cannot be chosen. Keeping them in place also keeps the
    // numbers of their neighbours: the 500 Hz range is still index 1 though index 0 is greyed.
    SetEnabled(name, false);
  }
  // Rotary is hidden as well as disabled, so the Units menu shows three choices.
  SetVisible("mnuSystemUnitsRotary", false);
}

void FrmTam::BuildFileMenu() {
  QMenu* m = TopMenu("mnuFile", "&File");
  // FileNewClick gets a callback that opens the editor, since the editor is a window and the
  // command itself works on the context only. The command decides when to call it.
  Item(m, "mnuFileNew", "&New Profile", [this](RandomContext& c) { FileNewClick(c, [this] { ShowProfileEditor(); }); });
  Item(m, "mnuFileOpenProfile", "&Open Profile", FileOpenProfileClick);
  Item(m, "mnuFileOpenLegacyProfile", "Open Qor-4 Profile", FileOpenLegacyProfileClick);
  Item(m, "mnuFileSaveProfile", "&Save Profile", FileSaveProfileClick);
  Separator(m, "mnuFileSpace1");
  Item(m, "mnuFileOpenEqual", "Open Equalization Curve", FileOpenEqualClick);
  Item(m, "mnuFileSaveEqual", "Save Equalization Curve", FileSaveEqualClick);
  Separator(m, "mnuFileSpace2");
  Item(m, "mnuFileSaveReport", "Save Report", [this](RandomContext& c) {
    // The adapter is built at the click and lives until the command returns. The report command
    // then works on the plot box through the PlotPicture interface and needs no knowledge of
    // widgets.
    PictureBoxFile picture(*picPlot_);
    FileSaveReportClick(c, picture);
  });
  Item(m, "mnuFileOpenReport", "Open &Report", [this](RandomContext& c) {
    PictureBoxFile picture(*picPlot_);
    FileOpenReportClick(c, picture);
  });
  Item(m, "mnuFileExport", "Export Test Data", FileExportClick);
  Separator(m, "mnuFileSpace3");
  Item(m, "mnuFilePrinterSetup", "Printer Setup", [this](RandomContext&) { PrinterSetupCommand(); });
  QMenu* colors = Menu(m, "mnuFileColors", "Print Color");
  // Both print colour items share one handler and pass it nothing that tells them apart, so it
  // cannot learn from its arguments which of the two was clicked.
  Item(colors, "mnuFileColorsColors", "Colors", FilePrintColorClick);
  Item(colors, "mnuFileColorsMono", "Monochrome", FilePrintColorClick);
  Item(m, "mnuFilePrint", "&Print Report", FilePrintClick);
  Separator(m, "mnuFileSpace4");
  // Exit is added by hand instead of through Item, so its click goes straight to ExitCommand and
  // not through Run. The object name has to be set here for the item to be found like the others.
  QAction* exit = m->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuExit"));
  connect(exit, &QAction::triggered, this, [this] { ExitCommand(); });
}

void FrmTam::BuildSystemMenu() {
  QMenu* m = TopMenu("mnuSystem", "&System");
  QMenu* iface = Menu(m, "mnuSystemInterface", "Computer Interface");
  // The number is the interface choice: 0 for DIO, 1 for PCI, 2 for USB. It is fixed in each
  // lambda and does not depend on the item's place in the menu.
  Item(iface, "mnuSystemInterfaceDIO", "DIO-24 Card", [](RandomContext& c) { SystemInterfaceClick(c, 0); });
  Item(iface, "mnuSystemInterfacePCI", "Daq1000 PCI Card",
       [](RandomContext& c) { SystemInterfaceClick(c, 1); });
  Item(iface, "mnuSystemInterfaceUSB", "USB", [](RandomContext& c) { SystemInterfaceClick(c, 2); });
  QMenu* active = Menu(m, "mnuSystemActiveChannels", "Active Input Channels");
  // The channel count itself is passed, not an index. For n = 8 the item is
  // mnuSystemActiveChannels8, reads "8 Input Channels" and calls the handler with 8.
  for (int n : {4, 8, 16}) {
    Item(active, QStringLiteral("mnuSystemActiveChannels%1").arg(n),
         QStringLiteral("%1 Input Channels").arg(n),
         [n](RandomContext& c) { SystemActiveChannelsClick(c, n); });
  }
  QMenu* address = Menu(m, "mnuSystemAddress", "PCI Card Addresses");
  Item(address, "mnuSystemAddressMaster", "Master", SystemAddressMasterClick);
  Item(address, "mnuSystemAddressSlave", "Slave", SystemAddressSlaveClick);
  Item(m, "mnuSystemUpdate", "Update &Rate", SystemUpdateClick);
  QMenu* units = Menu(m, "mnuSystemUnits", "&Units");
  // Units are passed as 0 for English, 1 for Metric and 2 for Hybrid.
  Item(units, "mnuSystemUnitsEnglish", "&English", [](RandomContext& c) { SystemUnitsClick(c, 0); });
  Item(units, "mnuSystemUnitsMetric", "&Metric", [](RandomContext& c) { SystemUnitsClick(c, 1); });
  Item(units, "mnuSystemUnitsHybrid", "&Hybrid ( MM And G )",
       [](RandomContext& c) { SystemUnitsClick(c, 2); });
  // The empty handler makes a trigger of this item do nothing; BuildMenus also disables and hides
  // it.
  Item(units, "mnuSystemUnitsRotary", "&Rotary", [](RandomContext&) {});
  QMenu* seps = Menu(m, "mnuSystemSeps", "Numeric Separators");
  // The flag says whether the separators are reversed: false gives 1,000.00 and true gives
  // 1.000,00.
  Item(seps, "mnuSystemSepsEnglish", "English ( 1,000.00 )",
       [](RandomContext& c) { SystemSepsClick(c, false); });
  Item(seps, "mnuSystemSepsReversed", "Reversed ( 1.000,00 )",
       [](RandomContext& c) { SystemSepsClick(c, true); });
  Item(m, "mnuSystemManualSteps", "Manual Mode Steps", SystemManualStepsClick);
  Separator(m, "mnuSystemSpace1");
  Item(m, "mnuSystemMaxD", "Max. &Displacement", SystemMaxDClick);
  Item(m, "mnuSystemMaxV", "Max. &Velocity", SystemMaxVClick);
  Item(m, "mnuSystemMaxA", "Max. &Acceleration", SystemMaxAClick);
  Separator(m, "mnuSystemSpace2");
  Item(m, "mnuSystemLowGain", "&Low Gain Trip Point", SystemLowGainClick);
  Item(m, "mnuSystemOpenLoop", "&Open Loop Trip Point", SystemOpenLoopClick);
  QMenu* cal = Menu(m, "mnuSystemCal", "Calibration Factors");
  ChannelItems(cal, "mnuSystemCalGain", "Ch#%1 Gain", SystemCalGainClick);
  Item(cal, "mnuSystemCalUpdate", "Update Calibration Factors", SystemCalUpdateClick);
}

void FrmTam::BuildInputsMenu() {
  QMenu* m = TopMenu("mnuInputs", "&Inputs");
  QMenu* sens = Menu(m, "mnuInputsSensitivities", "Input Sensitivities");
  // The item array is called mnuInputsSens while its submenu is mnuInputsSensitivities. The two
  // must stay different for each to be found by its own name.
  ChannelItems(sens, "mnuInputsSens", "Ch#%1 Sensitivity", InputsSensClick);
  Separator(m, "mnuInputsSpace1");
  QMenu* current = Menu(m, "mnuInputsCurrentSources", "Current Sources");
  ChannelItems(current, "mnuInputsCurrent", "Ch#%1 Current", InputsCurrentClick);
  Separator(m, "mnuInputsSpace2");
  QMenu* accel = Menu(m, "mnuInputsAccel", "Accelerometer");
  Item(accel, "mnuInputsAccelModel", "Model #", InputsAccelModelClick);
  Item(accel, "mnuInputsAccelSerial", "Serial #", InputsAccelSerialClick);
  Item(m, "mnuInputsRemote", "&Remote Controls", InputsRemoteClick);
  Item(m, "mnuInputsDllControl", "Software Remote Control", InputsDllControlClick);
}

void FrmTam::BuildProfileMenu() {
  QMenu* m = TopMenu("mnuProfile", "&Profile Setup");
  QMenu* freq = Menu(m, "mnuProfileFreq", "&Frequency Range");
  // The row number is what ProfileFreqClick receives, so the order of the rows is part of their
  // meaning: row 3 makes mnuProfileFreq2000 and passes 3. The leading blanks in some captions are
  // part of the text that the window test compares.
  const char* ranges[][2] = {{"mnuProfileFreq250", ".5-250 Hz."},
                             {"mnuProfileFreq500", " 1-500 Hz."},
                             {"mnuProfileFreq1000", " 2-1000 Hz."},
                             {"mnuProfileFreq2000", "5-2000 Hz."},
                             {"mnuProfileFreq4000", "10-4000 Hz."}};
  for (int i = 0; i < 5; ++i) {
    Item(freq, ranges[i][0], ranges[i][1], [i](RandomContext& c) { ProfileFreqClick(c, i); });
  }
  QMenu* lines = Menu(m, "mnuProfileLines", "Lines Of Resolution");
  const int counts[] = {200, 400, 800, 1600};
  for (int i = 0; i < 4; ++i) {
    // Name and caption use the line count, but the handler gets the position. For i = 2 the item
    // is mnuProfileLines800, reads "800 Lines" and passes 2. Adding a count in the middle would
    // shift the numbers after it.
    Item(lines, QStringLiteral("mnuProfileLines%1").arg(counts[i]),
         QStringLiteral("%1 Lines").arg(counts[i]), [i](RandomContext& c) { ProfileLinesClick(c, i); });
  }
  Item(m, "mnuProfileModify", "Modify Profile", [this](RandomContext&) { ShowProfileEditor(); });
  // Both tone set-ups open the same kind of form, and the ToneForm value picks which one. The
  // context is unused here because ShowToneEditor takes it from the window.
  Item(m, "mnuProfileSOR", "Sine-On-Random Setup",
       [this](RandomContext&) { ShowToneEditor(ToneForm::kSineOnRandom); });
  Item(m, "mnuProfileROR", "Random-On-Random Setup",
       [this](RandomContext&) { ShowToneEditor(ToneForm::kRandomOnRandom); });
  Item(m, "mnuProfileRecordFD", "Import/Record Field Data", [this](RandomContext&) { ShowRecordForm(); });
  Item(m, "mnuProfileClip", "Clipping Ratio", ProfileClipClick);
  // The name does not begin with mnuProfile like its neighbours, but the window test expects it
  // exactly so.
  Separator(m, "mnuSweepSpace2");
  QMenu* filter = Menu(m, "mnuProfileFilter", "Filtering");
  // The filter numbers do not follow the menu order: Rectangular is 3, Hamming 1, Hanning 2 and
  // Blackman 4. Do not replace these lines by a loop over positions.
  Item(filter, "mnuProfileFilterRect", "Rectangular", [](RandomContext& c) { ProfileFilterClick(c, 3); });
  Item(filter, "mnuProfileFilterHamm", "Hamming", [](RandomContext& c) { ProfileFilterClick(c, 1); });
  Item(filter, "mnuProfileFilterHann", "Hanning", [](RandomContext& c) { ProfileFilterClick(c, 2); });
  Item(filter, "mnuProfileFilterBlack", "Blackman", [](RandomContext& c) { ProfileFilterClick(c, 4); });
}

void FrmTam::BuildTestMenu() {
  QMenu* m = TopMenu("mnuTest", "&Test Setup");
  QMenu* mode = Menu(m, "mnuTestControl", "Control Mode");
  // The order must match the enumerators of ControlModeItem, because the loop casts the position
  // to that type. Position 2, for instance, ties the Manual item to the enumerator of value 2.
  const std::pair<const char*, const char*> modes[] = {
      {"mnuTestControlAverage", "Average"},      {"mnuTestControlExtremal", "Extremal"},
      {"mnuTestControlManual", "Manual"},        {"mnuTestControlSOR", "Sine-On-Random"},
      {"mnuTestControlROR", "Random-On-Random"}, {"mnuTestControlFDR", "Field Data Replication"}};
  for (int i = 0; i < 6; ++i) {
    const auto item = static_cast<ControlModeItem>(i);
    Item(mode, modes[i].first, modes[i].second,
         [item](RandomContext& c) { TestControlModeClick(c, item); });
  }
  QMenu* channels = Menu(m, "mnuTestControlCh", "Control Channel");
  // Control channels are numbered from 1 in the name, the caption and the argument alike, unlike
  // the enable items below, which pass 0 to 3.
  for (int k = 1; k <= 4; ++k) {
    Item(channels, QStringLiteral("mnuTestControlCh%1").arg(k), QStringLiteral("Ch#%1").arg(k),
         [k](RandomContext& c) { TestControlChClick(c, k); });
  }
  Item(m, "mnuTestDuration", "Test Duration", TestDurationClick);
  Item(m, "mnuTestPretest", "Pretest Level", TestPretestClick);
  Item(m, "mnuTestFull", "Fulltest Transition", TestFullClick);
  // One table serves both the Abort Limits and the Spectral Check menus. The first column is a
  // name ending put after the menu's prefix: row 1 gives mnuTestAbortCh2 and mnuTestSpectralCh2.
  // The row number goes to the handler, so channel 2 is passed as 1.
  const char* enables[][2] = {{"Control", "Control Channel (s) Enabled"},
                              {"Ch2", "Channel #2 Enabled"},
                              {"Ch3", "Channel #3 Enabled"},
                              {"Ch4", "Channel #4 Enabled"}};
  QMenu* abort = Menu(m, "mnuTestAbort", "Abort &Limits");
  for (int k = 0; k < 4; ++k) {
    Item(abort, QStringLiteral("mnuTestAbort") + enables[k][0], enables[k][1],
         [k](RandomContext& c) { TestAbortEnableClick(c, k); });
  }
  Item(abort, "mnuTestAbortLimits", "Set Overall Limits", TestAbortLimitsClick);
  Item(abort, "mnuTestAbortDelay", "Abort Time Delay", TestAbortDelayClick);
  QMenu* spectral = Menu(m, "mnuTestSpectral", "Spectral Check");
  for (int k = 0; k < 4; ++k) {
    Item(spectral, QStringLiteral("mnuTestSpectral") + enables[k][0], enables[k][1],
         [k](RandomContext& c) { TestSpectralEnableClick(c, k); });
  }
  Item(spectral, "mnuTestSpectralDelay", "Time Delay", TestSpectralDelayClick);
  QMenu* rate = Menu(m, "mnuTestRate", "Correction Rate");
  // Correction rates are passed as 1, 2 and 3 from slow to fast; there is no 0.
  Item(rate, "mnuTestRateSlow", "Slow", [](RandomContext& c) { TestRateClick(c, 1); });
  Item(rate, "mnuTestRateNormal", "Normal", [](RandomContext& c) { TestRateClick(c, 2); });
  Item(rate, "mnuTestRateFast", "Fast", [](RandomContext& c) { TestRateClick(c, 3); });
  QMenu* precomp = Menu(m, "mnuTestPrecomp", "Drive Pre-Compensation");
  // True selects the shaker choice, false the normal one that BuildMenus marks at the start.
  Item(precomp, "mnuTestPrecompNormal", "Normal", [](RandomContext& c) { TestPrecompClick(c, false); });
  Item(precomp, "mnuTestPrecompShaker", "Shaker", [](RandomContext& c) { TestPrecompClick(c, true); });
  Item(m, "mnuTestDrive", "Drive Limits", TestDriveClick);
  Item(m, "mnuTestTitle", "&Title", TestTitleClick);
  Item(m, "mnuTestSubTitle1", "Sub Title #1", [](RandomContext& c) { TestSubTitleClick(c, 1); });
  Item(m, "mnuTestSubTitle2", "Sub Title #2", [](RandomContext& c) { TestSubTitleClick(c, 2); });
  Separator(m, "mnuTestSpace1");
  Item(m, "mnuTestAutoPrint", "Auto Print", TestAutoPrintClick);
  Item(m, "mnuTestAutoSave", "Auto Save Report", TestAutoSaveClick);
  Item(m, "mnuTestAutoExport", "Auto Export Data", TestAutoExportClick);
  Item(m, "mnuTestDemo", "Demo Routine", TestDemoClick);
}

void FrmTam::BuildRunMenu() {
  QMenu* m = TopMenu("mnuRun", "Test &Run");
  // The run commands are engine functions handed over as they are, since they already take a
  // RandomContext. The menu adds no logic of its own to them.
  Item(m, "mnuRunStart", "&Start", StartTest);
  Item(m, "mnuRunStop", "Stop", StopTest);
  Item(m, "mnuRunPretest", "&Pretest", SelectPretest);
  Item(m, "mnuRunFulltest", "&Fulltest", SelectFulltest);
  Separator(m, "mnuRunSpace1");
  Item(m, "mnuRunEqual", "&Equalize", StartEqualizing);
  Item(m, "mnuRunHold", "&Hold", HoldEqualization);
  Item(m, "mnuRunPause", "&Pause", PauseTest);
  Item(m, "mnuRunRestart", "&Restart", RestartTest);
  Separator(m, "mnuRunSpace2");
  Item(m, "mnuRunClear", "&Clear Averages", ClearAverages);
  Item(m, "mnuClearDrive", "Clear Drive Spectrum", ResetDriveSpectrum);
  Item(m, "mnuRunAbort", "&Abort", AbortTest);
}

void FrmTam::BuildViewMenu() {
  QMenu* m = TopMenu("mnuView", "&View");
  QMenu* channels = Menu(m, "mnuViewChannels", "View Channels");
  // The view is passed as 0 for all channels, 1 for channels 1 to 8 and 2 for channels 9 to 16.
  Item(channels, "mnuViewChannelsAll", "All Channels", [](RandomContext& c) { ViewChannelsClick(c, 0); });
  Item(channels, "mnuViewChannelsLower", "Channels #1-8", [](RandomContext& c) { ViewChannelsClick(c, 1); });
  Item(channels, "mnuViewChannelsUpper", "Channels #9-16", [](RandomContext& c) { ViewChannelsClick(c, 2); });
  // The responses go straight into the View menu, not into a submenu, between View Channels and
  // Average Response.
  ChannelItems(m, "mnuViewResponse", "Ch#%1 Response", ViewResponseClick);
  QMenu* ave = Menu(m, "mnuViewAve", "Average Response");
  for (int k = 0; k < 8; ++k) {
    // ItemName builds the array form of the name, so k = 6 gives mnuViewAveResponse(6) with the
    // caption "Ch#7". The lambda copies k, as the loop variable is gone by the time of the click.
    Item(ave, ToQString(ItemName("mnuViewAveResponse", k)), QStringLiteral("Ch#%1").arg(k + 1),
         [k](RandomContext& c) { ViewAveResponseClick(c, k); });
  }
  Item(m, "mnuViewAbort", "&Abort Limits", ViewAbortClick);
  Item(m, "mnuViewDrive", "Drive Spectrum", ViewDriveClick);
  QMenu* transfer = Menu(m, "mnuViewTransfer", "Transfer Function");
  QMenu* out = Menu(transfer, "mnuViewTransferOutput", "Output");
  QMenu* in = Menu(transfer, "mnuViewTransferInput", "Input");
  // Each pass adds the same choice to both submenus, so output and input share one numbering: 0 to
  // 7 are the channels, 8 the drive spectrum and 9 the test profile.
  for (int k = 0; k < 10; ++k) {
    const QString caption = k < 8 ? QStringLiteral("Channel #%1").arg(k + 1)
                                  : (k == 8 ? QStringLiteral("Drive Spectrum") : QStringLiteral("Test Profile"));
    Item(out, ToQString(ItemName("mnuViewTransferOut", k)), caption,
         [k](RandomContext& c) { ViewTransferOutClick(c, k); });
    Item(in, ToQString(ItemName("mnuViewTransferIn", k)), caption,
         [k](RandomContext& c) { ViewTransferInClick(c, k); });
  }
  Separator(m, "mnuViewSpace1");
  QMenu* waves = Menu(m, "mnuViewWaveforms", "Waveforms");
  for (int k = 0; k < 17; ++k) {
    // Entries 0 to 15 are channels and 16 is the raw input stream, whose caption takes no number.
    // Entry 6 alone reads "Ch#7 Waveforms" in the plural, and the window test checks for that
    // spelling.
    const QString caption = k == 16 ? QStringLiteral("Input Data Stream")
                                    : QString::fromLatin1(k == 6 ? "Ch#%1 Waveforms" : "Ch#%1 Waveform").arg(k + 1);
    Item(waves, ToQString(ItemName("mnuViewWave", k)), caption, [k](RandomContext& c) { ViewWaveClick(c, k); });
  }
  Separator(m, "mnuViewSpace2");
  // The X is plain caption text set off by blanks; no Qt shortcut is attached to the action here.
  Item(m, "mnuViewRefresh", "Refresh Screen       X", ViewRefreshClick);
  QMenu* ave2 = Menu(m, "mnuViewDisplayAve", "Display Averaging");
  Item(ave2, "mnuViewDisplayAveOff", "Averaging Off", [](RandomContext& c) { ViewDisplayAveClick(c, false); });
  Item(ave2, "mnuViewDisplayAveOn", "Averaging On", [](RandomContext& c) { ViewDisplayAveClick(c, true); });
  QMenu* color = Menu(m, "mnuViewPlotColor", "Plot Background");
  Item(color, "mnuViewPlotColorBlack", "Black", [](RandomContext& c) { ViewPlotColorClick(c, false); });
  Item(color, "mnuViewPlotColorWhite", "White", [](RandomContext& c) { ViewPlotColorClick(c, true); });
  QMenu* x = Menu(m, "mnuViewXaxis", "&X-Axis Scale");
  // True zooms in and false zooms out.
  Item(x, "mnuViewXaxisIn", "Zoom In", [](RandomContext& c) { ViewXaxisClick(c, true); });
  Item(x, "mnuViewXaxisOut", "Zoom Out", [](RandomContext& c) { ViewXaxisClick(c, false); });
  QMenu* y = Menu(m, "mnuViewYaxis", "&Y-Axis Scale");
  QMenu* ymax = Menu(y, "mnuViewYaxisMax", "Upper Limit");
  QMenu* ymin = Menu(y, "mnuViewYaxisMin", "Lower Limit");
  // These texts are captions only. The handlers get the position, so entry 2 is "1.0" in the upper
  // list and "0.0001" in the lower one, and both pass 2. Changing a text here does not change the
  // limit that is applied.
  const char* tops[] = {"100", "10", "1.0", "0.10", "0.01"};
  const char* bottoms[] = {"0.01", "0.001", "0.0001", "0.00001", "0.000001"};
  for (int k = 0; k < 5; ++k) {
    Item(ymax, ToQString(ItemName("mnuViewYmax", k)), tops[k], [k](RandomContext& c) { ViewYmaxClick(c, k); });
    Item(ymin, ToQString(ItemName("mnuViewYmin", k)), bottoms[k], [k](RandomContext& c) { ViewYminClick(c, k); });
  }
}

void FrmTam::BuildToolsAndHelpMenus() {
  QMenu* tools = TopMenu("mnuTools", "Tools");
  // The item is named mnuCut although it copies. It goes through Run like the other commands and
  // ignores the context it is handed, because CopyPlotCommand uses the window's own.
  Item(tools, "mnuCut", "&Copy Plot to Clipboard", [this](RandomContext&) { CopyPlotCommand(); });
  Item(tools, "mnuToolsCopyClipboard", "Copy Data to Clipboard", [this](RandomContext&) { CopyDataCommand(); });
  QMenu* help = TopMenu("mnuHelp", "&Help");
  // The edition code is read at the click, so the box follows the edition then in force, not the
  // one at the time the menu was built.
  Item(help, "mnuHelpAboutSoftware", "About &Software",
       [](RandomContext& c) { ShowAboutBox(c.dialogs, c.state.display.EditionCode); });
  Item(help, "mnuHelpKeyboard", "&Keyboard", [](RandomContext& c) { ShowKeyboardBox(c.dialogs); });
  Item(help, "mnuHelpNew", "What's New?", [](RandomContext& c) { ShowWhatsNewBox(c.dialogs); });
  // Like Exit, the help item is connected directly and not through Run. ShowHelpFile uses no
  // context, so it does not depend on one being set.
  QAction* file = help->addAction(QStringLiteral("Help File"));
  file->setObjectName(QStringLiteral("mnuHelpHelp"));
  connect(file, &QAction::triggered, this, [this] { ShowHelpFile(); });
}

// ---- secondary forms and the commands that need widgets -----------------------------------

RandomRunner FrmTam::Runner() {
  return [this](const std::function<void(RandomContext&)>& handler) { Run(handler); };
}

void FrmTam::ShowProfileEditor() {
  // Without a context there is nothing to edit, and the constructor below dereferences it, so the
  // call ends here.
  if (!ctx_) return;
  // An editor that is already open is brought forward instead of opening a second one on the same
  // profile.
  if (RaiseIfOpen(frmProfile_)) return;
  frmProfile_ = new FrmProfile(*ctx_, Runner(), this);
  ShowForm(*frmProfile_, *this);
}

void FrmTam::ShowToneEditor(ToneForm form) {
  if (!ctx_) return;
  // A reference, so that the assignment below lands in frmROR_ or frmSOR_ itself. Being a
  // QPointer, it turns null when its form is destroyed, and the next call then builds a new one.
  // The two forms are tracked apart and can be open together.
  QPointer<FrmToneTable>& editor = form == ToneForm::kRandomOnRandom ? frmROR_ : frmSOR_;
  if (RaiseIfOpen(editor)) return;
  editor = new FrmToneTable(form, *ctx_, Runner(), this);
  ShowForm(*editor, *this);
}

void FrmTam::ShowRecordForm() {
  if (!ctx_) return;
  if (RaiseIfOpen(frmRecord_)) return;
  frmRecord_ = new FrmRecord(Runner(), this);
  // The load step runs once for each newly built form, after frmRecord_ is set and before the form
  // is shown. A form that was only raised returns above and is not loaded again.
  Run(FieldDataFormLoad);
  ShowForm(*frmRecord_, *this);
}

// Needs ctx_ to be set, as it is dereferenced without a test. The title step comes before the
// command that follows it and gets the window, which the command does not.
void FrmTam::PrinterSetupCommand() {
  TitlePrinterSetupDialog(*this);
  FilePrinterSetupClick(*ctx_);
}

void FrmTam::CopyPlotCommand() {
  // The notice comes first, and the image is taken from the plot box only after that call returns.
  // Needs ctx_ to be set.
  ShowCopyPlotNotice(ctx_->dialogs);
  CopyImageToClipboard(picPlot_->Image());
}

// The text is built from the context at the moment of the click, so it is a snapshot and does not
// follow later updates.
void FrmTam::CopyDataCommand() { CopyTextToClipboard(BuildClipboardText(*ctx_)); }

void FrmTam::ShowHelpFile() {
  // The path beginning with a colon is a Qt resource, so the page is read from inside the program
  // and needs no file on disk.
  ShowHelpWindow(help_, QStringLiteral(":/help/Qor8Tam.html"),
                 QStringLiteral("Qor-8 Random Vibration Control - Help"), this);
}

}  // namespace qor8
