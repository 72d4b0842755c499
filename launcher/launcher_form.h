#pragma once
// The launcher's start form: one button per controller program, help and exit, inside the
// double grey frame, laid out in proportion to the window.

#include <QPushButton>
#include <QString>
#include <QWidget>

#include "common/dialogs.h"
#include "common/ui/design_layout.h"
#include "launcher/program_starter.h"

namespace qor8 {

// The help box text, lines joined by CR LF.
extern const char* const kLauncherHelpText;

class Qor32Zavo : public QWidget {
  Q_OBJECT

 public:
  // The controllers are looked for in programFolder (the launcher's own folder).
  Qor32Zavo(Dialogs& dialogs, ProgramStarter& starter, QString programFolder,
            QWidget* parent = nullptr);

  // Starts the named controller found beside the launcher; a program that cannot start, or
  // any controller while another one runs, gets a warning box and the launcher stays open.
  void StartController(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* AddButton(const QString& name, const QString& caption, QRectF place,
                         double points);
  void ShowHelp();

  Dialogs& dialogs_;
  ProgramStarter& starter_;
  QString programFolder_;
  QString lastStarted_;      // the controller a button started last
  QString lastStartedLock_;  // the controllers' lock it would take (a session's own)
  DesignLayout layout_;
};

}  // namespace qor8
