#pragma once
// frmMok: the shock controller's main window. It carries the plot, the status panel, the run
// buttons, the abort picture and run lamp, three spin buttons, the three timers and the menu
// bar, and it is the program's ShockForms port: named controls through QtForms, window
// procedures bound to the menu-state routines. Every handler catches what escapes it; a tick
// never re-enters itself and returns at once while the start-up runs.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/design_layout.h"
#include "common/ui/help_window.h"
#include "common/ui/main_window.h"
#include "common/ui/menu_keys.h"
#include "common/ui/qt_forms.h"
#include "shock/engine/shock_ports.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace qor8 {

class FormCanvas;
class PictureBox;
class ShockContext;

class FrmMok : public QMainWindow, public QtForms, public ShockForms {
  Q_OBJECT

 public:
  // Two blanks, the model name, a blank and the program's title in capitals.
  static constexpr const char* kCaption = "  Qor-8 CLASSICAL SHOCK CONTROL";
  static constexpr double kDesignWidth = 9480;
  static constexpr double kDesignHeight = 6210;

  explicit FrmMok(QWidget* parent = nullptr);
  ~FrmMok() override;

  // The context the handlers act on; set once, before the start-up sequence.
  void Attach(ShockContext& ctx);
  // What a click on the plot does with its place (twips of the plot): the display's cursor.
  void SetPlotClick(std::function<void(ShockContext&, double, double)> click) { plotClick_ = std::move(click); }
  // The start-up sequence (`StartProgram`), run from the start-up form's timer; the ticks that
  // fall due meanwhile return at once.
  void RunStartUp(const std::function<void()>& startProgram);
  // The printer's orientation (1 portrait, 2 landscape) and its restoring at the end.
  void SetPrinterOrientation(std::function<std::int16_t()> orientation) { orientation_ = std::move(orientation); }
  void SetPrinterRestore(std::function<void()> restore) { restorePrinter_ = std::move(restore); }

  // ShockForms
  void ShowActiveChannelMenus() override;
  void SetEditionCaption() override;
  void SyncDemoMenu() override;
  void ShowSettingsInMenus() override;
  void ShowMainWindow() override;
  std::int16_t PrinterOrientation() override;
  void SavePlotPicture(const std::string& path) override;
  // The events pending run, then those that come within `waitMs`.
  void TakePendingStops(int waitMs) override;

  // Positions of the window's controls are design twips, whatever the window's size.
  double Left(std::string_view control) const override;
  void SetLeft(std::string_view control, double twips) override;
  // A new caption gets its font fitted to the label, so a longer reading is never cut off.
  void SetCaption(std::string_view control, std::string_view caption) override;
  // The plot's background is its picture's.
  void SetBackColor(std::string_view control, Rgb color) override;

  PictureBox& PlotBox() { return *picPlot_; }
  QTimer& Timer1() { return tmrTimer1_; }
  QTimer& Timer2() { return tmrTimer2_; }
  QTimer& Timer3() { return tmrTimer3_; }
  // The ticks as the timers run them.
  void SettlingTick();
  void RepetitionTick();
  void PollTick();
  // Runs a handler: a run-time error is reported (board error 100 in the "Error!" box) and the
  // program goes on.
  void Guard(const std::function<void()>& handler);
  // Whether the program has ended (Exit, or the window closed).
  bool Ended() const { return ending_; }

  // Runs a handler on the context through the guard; nothing once the program ends. While a
  // pulse's block is awaited the handler is held and runs once the pulse is measured (the first
  // time the events run after the wait), unless a stop acted after it; a stop (RunStop) acts at
  // once.
  void Run(const std::function<void(ShockContext&)>& handler);
  void RunStop(const std::function<void(ShockContext&)>& handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildTimers();
  void BuildMenus();
  void BuildFileMenu();
  void BuildSystemMenu();
  void BuildInputsMenu();
  void BuildShockMenu();
  void BuildTestMenu();
  void BuildRunMenu();
  void BuildViewMenu();
  void BuildToolsAndHelpMenus();

  QMenu* TopMenu(const char* name, const char* caption);
  QMenu* Menu(QMenu* parent, const char* name, const char* caption);
  QAction* Item(QMenu* menu, const QString& name, const QString& caption,
                std::function<void(ShockContext&)> handler);
  // The sixteen channel items of a control array, each running `click` with its index.
  void ChannelItems(QMenu* menu, const char* array, const char* caption,
                    void (*click)(ShockContext&, int));
  QLabel* AddLabel(const char* name, const char* caption, QRectF twips, bool boxed = false);
  QPushButton* AddButton(const char* name, const char* caption, QRectF twips,
                         std::function<void(ShockContext&)> handler);
  void Tick(const std::function<void(ShockContext&)>& body);
  void ExitCommand();
  void ShutDown();
  void EndProgram();
  void ShowHelpFile();
  void CopyPlotCommand();
  void CopyDataCommand();
  void RunHeldCommands();

  ShockContext* ctx_ = nullptr;
  std::function<void(ShockContext&, double, double)> plotClick_;
  FormCanvas* canvas_ = nullptr;
  PictureBox* picPlot_ = nullptr;
  DesignLayout layout_;
  MainWindowKeys keys_;
  QTimer tmrTimer1_, tmrTimer2_, tmrTimer3_;
  // The commands held while a pulse's block was awaited, in the order given, each with the stop
  // count when it was given, and what runs them.
  std::vector<std::pair<std::function<void(ShockContext&)>, std::uint32_t>> held_;
  QTimer heldTimer_;
  QPointer<HelpWindow> help_;
  std::function<std::int16_t()> orientation_;
  std::function<void()> restorePrinter_;
  bool startingUp_ = false;
  bool ending_ = false;
};

}  // namespace qor8
