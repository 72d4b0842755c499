#pragma once
// Scripted boxes that also call back as each message box or file dialog appears, so a test can
// look at the card at the very moment the operator sees the box.

#include <functional>
#include <string>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {

// A message box as a test saw it: its text and the drive word on card 0 at the moment it was shown.
struct BoxAtDriveWord {
  std::string text;
  int driveWord;
};

class WatchingDialogs : public ScriptedDialogs {
 public:
  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    if (onMessage) onMessage(text, title);
    return ScriptedDialogs::MessageBox(text, title, buttons, icon);
  }
  std::function<void(const std::string&, const std::string&)> onMessage;
  std::function<void(const std::string&)> onFileDialog;

 protected:
  FileDialogResult ChooseFile(const FileDialogRequest& request) override {
    if (onFileDialog) onFileDialog(request.title);
    return ScriptedDialogs::ChooseFile(request);
  }
};

}  // namespace qor8
