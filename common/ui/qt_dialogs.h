#pragma once
// Message, input and file boxes on Qt's standard dialogs.

#include <QStringList>
#include <QWidget>
#include <string>
#include <string_view>

#include "common/dialogs.h"

namespace qor8 {

class Printer;

// Converts "description|pattern|description|pattern..." into Qt's name-filter list
// ("description (pattern)"). Blanks inside patterns are dropped and several patterns
// separated by ';' become blank-separated. A description that already ends with its
// patterns in parentheses ("All Reports (*.rpt)") is kept as it is. A trailing description
// without a pattern is left out.
QStringList QtNameFilters(std::string_view filter);

// A title bar shows one line: line breaks (CR LF, CR or LF) become blanks.
QString TitleLine(QString title);

class QtDialogs : public Dialogs {
 public:
  // programName titles the boxes that have no title of their own; empty means the
  // application's name. printer is the program's printer for the set-up dialog (may be null:
  // the set-up then reports cancelled).
  explicit QtDialogs(QWidget* parent = nullptr, std::string programName = {},
                     Printer* printer = nullptr);

  // The program's main window. A box is centred on and modal to the program's window the
  // operator is in, a secondary form (an editor, the field-data form) or else this one, so that
  // when the box closes that window has the focus back and stays in front.
  void SetParent(QWidget* parent) { parent_ = parent; }
  // Message boxes stay over other programs' windows: the launcher's answer a click that starts a
  // controller, whose start-up form opens a moment later and would cover them.
  void SetMessageBoxesOnTop(bool onTop) { messageBoxesOnTop_ = onTop; }

  Answer MessageBox(const std::string& text, const std::string& title = {},
                    Buttons buttons = Buttons::Ok, Icon icon = Icon::None) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                      const std::string& defaultText = {}) override;
  bool PrinterSetup() override;
  // Any modal window of the application counts, whoever opened it.
  bool BoxOpen() const override;

 protected:
  // Non-native dialog in the working directory, or in the folder of a preset path; no
  // must-exist check, and the question before a file is replaced is the port's (asked after
  // the dialog closes). An empty title shows "Open" or "Save As". A typed name holding a
  // double quote comes back as typed (the dialog would read it as a quoted list of other
  // names), so that it is refused as a bad name.
  FileDialogResult ChooseFile(const FileDialogRequest& request) override;

 private:
  QString Title(const std::string& title) const;
  // The window a box is shown over (see SetParent).
  QWidget* Owner() const;

  QWidget* parent_;
  std::string programName_;
  Printer* printer_;
  bool messageBoxesOnTop_ = false;
};

}  // namespace qor8
