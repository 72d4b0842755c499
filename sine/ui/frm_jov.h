#pragma once
// frmJov: the sine controller's main window. It carries the live plot, the big frequency and
// level readouts, the status panel, the servo and sweep buttons, three spin buttons, the abort
// picture and the menu bar, and it is the program's SineForms port: named controls through
// QtForms, window procedures bound to the menu-state routines. Every handler runs through the
// guard and between two passes of the loop; keys typed in this window (not in its editors or
// boxes) reach the one-key commands first.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "common/report_commands.h"
#include "common/ui/design_layout.h"
#include "common/ui/help_window.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_keys.h"
#include "common/ui/qt_forms.h"
#include "sine/engine/sine_ports.h"

class QAction;
class QMenu;
class QLabel;
class QPushButton;

namespace qor8 {

class FormCanvas;
class FrmSineProfile;
class PassScheduler;
class PictureBox;
class SineContext;
class SineScreen;

class FrmJov : public QMainWindow, public QtForms, public SineForms, public PlotPicture {
  Q_OBJECT

 public:
  // The model name, a blank and the program's title in capitals.
  static constexpr const char* kCaption = "Qor-8 SINE VIBRATION CONTROL";
  static constexpr double kDesignWidth = 9690;
  static constexpr double kDesignHeight = 6330;

  explicit FrmJov(QWidget* parent = nullptr);
  ~FrmJov() override;

  // The context, the screen and the pass scheduler the handlers act on; set once, before the
  // start-up sequence (the screen and scheduler may be absent in tests).
  void Attach(SineContext& ctx);
  void AttachScreen(SineScreen& screen) { screen_ = &screen; }
  void AttachScheduler(PassScheduler& scheduler) { scheduler_ = &scheduler; }
  // Restores the printer's settings at the end (orientation and font size, as saved).
  void SetPrinterRestore(std::function<void()> restore) { restorePrinter_ = std::move(restore); }

  // SineForms
  void ShowActiveChannelMenus() override;
  void SyncDemoMenu() override;
  void ShowSettingsInMenus() override;
  void ShowMainWindow() override;

  // PlotPicture: the plot as a report picture.
  void SavePicture(const std::string& path) override;
  void LoadPicture(const std::string& path) override;

  // A new caption gets its font fitted to the label, so a longer reading is never cut off.
  void SetCaption(std::string_view control, std::string_view caption) override;
  // Places of the window's controls are design twips (the display places the axis labels by
  // the design width), kept in proportion through every resize.
  double Left(std::string_view control) const override;
  void SetLeft(std::string_view control, double twips) override;

  PictureBox& PlotBox() { return *picPlot_; }
  FormCanvas& Canvas() { return *canvas_; }
  // Runs a handler: a run-time error is reported (board error 100 in the "Error!" box) and
  // the program goes on.
  void Guard(const std::function<void()>& handler);
  // Runs a handler on the context through the guard; nothing once the program ends.
  void Run(const std::function<void(SineContext&)>& handler);
  // The profile editor, not modal: shown, or brought forward when already open.
  void ShowProfileEditor();
  FrmSineProfile* ProfileEditor() const;
  // Exit (asks first) and the end of the program without a question (closing the window).
  void ExitCommand();
  bool Ending() const { return ending_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildReadouts();
  void BuildRunControls();
  void BuildStatusPanel();
  void BuildMenus();
  void BuildFileMenu();
  void BuildSystemMenu();
  void BuildInputsMenu();
  void BuildSweepMenu();
  void BuildTestMenu();
  void BuildRunMenu();
  void BuildViewMenu();
  void BuildToolsAndHelpMenus();

  QLabel* AddLabel(const char* name, const char* caption, QRectF twips, bool boxed = false);
  QPushButton* AddButton(const char* name, const char* caption, QRectF twips,
                         std::function<void(SineContext&)> handler);
  QAction* Item(QMenu* menu, const QString& name, const QString& caption, std::function<void(SineContext&)> handler);
  // The sixteen channel items of a control array, each running `click` with its index.
  void ChannelItems(QMenu* menu, const char* array, const char* caption,
                    void (*click)(SineContext&, int));
  void ShowHelpFile();
  // Stops the passes, takes the cards to rest (closing the first on Exit) and ends.
  void EndProgram(bool closeBoard);

  SineContext* ctx_ = nullptr;
  SineScreen* screen_ = nullptr;
  PassScheduler* scheduler_ = nullptr;
  FormCanvas* canvas_ = nullptr;
  PictureBox* picPlot_ = nullptr;
  QLabel* lblChannel_ = nullptr;
  DesignLayout layout_;
  MainWindowKeys keys_;
  QTimer tmrUpdate_;
  QPointer<HelpWindow> help_;
  QPointer<FrmSineProfile> frmProfile_;
  std::function<void()> restorePrinter_;
  bool ending_ = false;
};

}  // namespace qor8
