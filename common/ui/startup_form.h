#pragma once
// The start-up form that each controller shows first: maximised, white, the double grey
// frame, the logo, the model name and the program's title. Its timer closes it after 4 s and
// then runs the program's start-up sequence, once.
//
// The application must not end when this form closes (no other window is open yet): the form
// turns QApplication's quit-on-last-window-closed off while it lives and turns the previous
// setting back on once the start-up sequence has returned, so the program then ends when its
// main window closes. If the sequence returns with no window open the program ends.
//
// The environment variable QOR8_STARTUP_MS overrides the 4000 ms (screenshots, tests); 0
// means no wait.

#include <QLabel>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/ui/design_layout.h"

namespace qor8 {

class LogoWidget;

// What differs between the three programs' start-up forms (places in twips).
struct StartupDesign {
  QString formName;
  QString caption;
  QSizeF client;
  QString logoName;
  QRectF logo;
  QString model;  // Label4
  QRectF modelPlace;
  QString title;  // Label5
  QRectF titlePlace;

  static StartupDesign Random();
  static StartupDesign Shock();
  static StartupDesign Sine();
};

class StartupForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInterval = 4000;

  // intervalMs below 1 takes QOR8_STARTUP_MS when set (0: no wait), else 4000 ms.
  StartupForm(const StartupDesign& design, std::function<void()> startUp, int intervalMs = 0,
              QWidget* parent = nullptr);
  ~StartupForm() override;

  // Shows the form maximised and starts its timer.
  void Start();
  // True once the start-up sequence has been run.
  bool Started() const { return started_; }
  int Interval() const { return timer_.interval(); }

 signals:
  // Once, when the form's first picture has gone to the screen: work done from here on no
  // longer holds the form back.
  void Painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TimerFired();

  std::function<void()> startUp_;
  DesignLayout layout_;
  QTimer timer_;
  LogoWidget* logo_;
  QLabel* model_;
  QLabel* title_;
  bool started_ = false;
  bool painted_ = false;
  bool quitOnLastWindow_ = true;
};

}  // namespace qor8
