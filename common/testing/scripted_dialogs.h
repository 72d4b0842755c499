#pragma once
// A Dialogs double for tests: answers from queues and records every box it was shown.
//
// When a queue is empty the box is answered as if the operator backed out, so an unscripted
// box never repeats a failing step or confirms anything:
//   message box -> Ok for an Ok box, otherwise Cancel (OkCancel, RetryCancel, YesNoCancel),
//                  No (YesNo, YesNoDefaultNo) or Abort (AbortRetryIgnore);
//   input box   -> cancelled (nullopt);
//   file dialog -> cancelled, handing back the preset name;
//   printer set-up -> cancelled (false).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/dialogs.h"

namespace qor8 {

struct ShownMessageBox {
  std::string text;
  std::string title;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  Answer answer = Answer::Ok;  // what the double answered
};

struct ShownInputBox {
  std::string prompt;
  std::string title;
  std::string defaultText;
};

class ScriptedDialogs : public Dialogs {
 public:
  // Scripting.
  void QueueAnswer(Answer answer) { answers_.push_back(answer); }
  void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void QueueFileName(std::string fileName) {
    files_.push_back(FileDialogResult{std::move(fileName), false});
  }
  void QueueFileCancel() { files_.push_back(std::nullopt); }
  void QueuePrinterSetup(bool accepted) { printer_.push_back(accepted); }

  // Records, in the order shown.
  std::vector<ShownMessageBox> messages;
  std::vector<ShownInputBox> inputBoxes;
  std::vector<FileDialogRequest> fileDialogs;
  int printerSetups = 0;
  // Called as each message box appears, so a test can look at the world the operator sees.
  std::function<void(const ShownMessageBox&)> onMessage;
  // Called as each input box appears (the box counts as open meanwhile).
  std::function<void(const ShownInputBox&)> onInput;
  // Called as each file dialog appears, so a test can do to the world what a real one does.
  std::function<void(const FileDialogRequest&)> onFileDialog;

  // Same defaults as the port, so calls on the double read like calls on the port.
  Answer MessageBox(const std::string& text, const std::string& title = {},
                    Buttons buttons = Buttons::Ok, Icon icon = Icon::None) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                      const std::string& defaultText = {}) override;
  bool PrinterSetup() override;
  // Open while a box is being shown (during onMessage, onInput and onFileDialog) or while a test holds one open.
  bool BoxOpen() const override { return boxesShowing_ > 0 || holdBoxOpen; }
  // Set by a test: an operator's box stands open (as a Title prompt would) until cleared.
  bool holdBoxOpen = false;

 protected:
  // Each showing of a file dialog takes the next queued name (a save over a file that exists
  // is asked about by the port, and a No shows the dialog again).
  FileDialogResult ChooseFile(const FileDialogRequest& request) override;

 private:
  int boxesShowing_ = 0;
  std::deque<Answer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::optional<FileDialogResult>> files_;
  std::deque<bool> printer_;
};

// The answer an unscripted box gets.
Answer BackOutAnswer(Buttons buttons);

}  // namespace qor8
