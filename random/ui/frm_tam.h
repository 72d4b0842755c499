#pragma once
// frmTam: the random controller's main window. It carries the live plot, the status panel,
// the run buttons, the level spin button, the drive gauge, the two timers and the menu bar,
// and it is the program's RandomForms port: named controls through QtForms, window
// procedures bound to the menu-state routines. Every handler catches what escapes it; the
// update tick never re-enters itself and never runs while the start-up runs.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "common/ui/help_window.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_keys.h"
#include "common/ui/qt_forms.h"
#include "random/engine/random_ports.h"
#include "common/ui/design_layout.h"
#include "random/ui/frm_editors.h"

class QMenu;
class QAction;
class QLabel;
class QPushButton;

namespace qor8 {

class FormCanvas;
class FrmRecord;
class PictureBox;
class RandomContext;

class FrmTam : public QMainWindow, public QtForms, public RandomForms {
  Q_OBJECT

 public:
  // The model name, a blank, the program's title in capitals and one trailing blank.
  static constexpr const char* kCaption = "Qor-8 RANDOM VIBRATION CONTROL ";
  static constexpr double kDesignWidth = 9480;
  static constexpr double kDesignHeight = 6210;

  explicit FrmTam(QWidget* parent = nullptr);
  ~FrmTam() override;

  // The context the handlers act on; set once, before the start-up sequence.
  void Attach(RandomContext& ctx);
  // The start-up sequence (`StartProgram`), run from the start-up form's timer: the update
  // timer is started first, so its first tick is due 800 ms later and runs once the sequence
  // has returned.
  void RunStartUp(const std::function<void()>& startProgram);
  // Restores the printer's settings at the end (orientation, as saved at start-up).
  void SetPrinterRestore(std::function<void()> restore) { restorePrinter_ = std::move(restore); }

  // RandomForms
  void ShowActiveChannelMenus() override;
  void SetEditionCaption() override;
  void SyncDemoMenu() override;
  void ShowSettingsInMenus() override;
  void StepDisplayChannel() override;
  void ShowMainWindow() override;
  Surface& Plot() override;
  Surface& FormSurface() override;
  void SavePlotPicture(const std::string& path) override;

  // Positions of the window's controls are design twips, whatever the window's size.
  double Left(std::string_view control) const override;
  void SetLeft(std::string_view control, double twips) override;
  // A new caption gets its font fitted to the label, so a longer reading is never cut off.
  void SetCaption(std::string_view control, std::string_view caption) override;
  double TwipsPerDesignTwip() const;

  PictureBox& PlotBox() { return *picPlot_; }
  // The update tick, the stop poll between ticks and the accelerometer-settling timer.
  QTimer& UpdateTimer() { return tmrUpdate_; }
  QTimer& StopPollTimer() { return tmrStopPoll_; }
  QTimer& StartupTimer() { return timerStartup_; }
  // One control tick as the timer runs it (guarded against re-entry).
  void UpdateTick();
  // The stops from outside between two ticks, as the stop poll's timer takes them.
  void StopPollTick();
  // Runs a handler: a run-time error is reported (board error 100 in the "Error!" box) and
  // the program goes on.
  void Guard(const std::function<void()>& handler);

  // The secondary forms, not modal: shown, or brought forward when already open (then not
  // filled again). Each is deleted when closed.
  void ShowProfileEditor();
  void ShowToneEditor(ToneForm form);
  void ShowRecordForm();
  // Runs a handler on the context through the guard (what the secondary forms use).
  RandomRunner Runner();

  // Runs a handler on the context through the guard; nothing once the program ends.
  void Run(const std::function<void(RandomContext&)>& handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildFileMenu();
  void BuildSystemMenu();
  void BuildInputsMenu();
  void BuildProfileMenu();
  void BuildTestMenu();
  void BuildRunMenu();
  void BuildViewMenu();
  void BuildToolsAndHelpMenus();

  QMenu* Menu(QMenu* parent, const char* name, const char* caption);
  QMenu* TopMenu(const char* name, const char* caption);
  QAction* Item(QMenu* menu, const QString& name, const QString& caption,
                std::function<void(RandomContext&)> handler);
  // The sixteen channel items of a control array, each running `click` with its index.
  void ChannelItems(QMenu* menu, const char* array, const char* caption,
                    void (*click)(RandomContext&, int));
  void Separator(QMenu* menu, const char* name);
  QLabel* AddLabel(const char* name, const char* caption, QRectF twips, bool boxed = false);
  QPushButton* AddButton(const char* name, const char* caption, QRectF twips,
                         std::function<void(RandomContext&)> handler);
  void ExitCommand();
  void ShowHelpFile();
  void EndProgram();
  void PrinterSetupCommand();
  void CopyPlotCommand();
  void CopyDataCommand();

  RandomContext* ctx_ = nullptr;
  FormCanvas* canvas_ = nullptr;
  PictureBox* picPlot_ = nullptr;
  DesignLayout layout_;
  MainWindowKeys keys_;
  QTimer tmrUpdate_;
  QTimer tmrStopPoll_;
  QTimer timerStartup_;
  QPointer<HelpWindow> help_;
  std::function<void()> restorePrinter_;
  QPointer<FrmProfile> frmProfile_;
  QPointer<FrmToneTable> frmROR_;
  QPointer<FrmToneTable> frmSOR_;
  QPointer<FrmRecord> frmRecord_;
  bool startingUp_ = false;
  bool ending_ = false;
};

}  // namespace qor8
