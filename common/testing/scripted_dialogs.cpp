/*
 * Gives each box the next scripted reply, or a backed-out one once its queue is empty, and records
 * what was shown. Message, input and file boxes run the test's callback synchronously, with the
 * open count that BoxOpen reads raised meanwhile. They differ in when the reply is taken: a
 * message box takes it before its callback, input and file boxes after, so only those two can be
 * scripted from inside their own callback.
 */
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

// Counts a box as open while its callback runs.
struct Showing {
  // A count, not a flag: when a callback shows a second box, that one closing takes 2 to 1 and the
  // first still counts as open.
  explicit Showing(int& count) : count_(count) { ++count_; }
  ~Showing() { --count_; }
  int& count_;
};

}  // namespace

Answer BackOutAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

Answer ScriptedDialogs::MessageBox(const std::string& text, const std::string& title,
                                   Buttons buttons, Icon icon) {
  Answer answer = BackOutAnswer(buttons);
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  messages.push_back(ShownMessageBox{text, title, buttons, icon, answer});
  const Showing showing(boxesShowing_);
  // A copy: a box shown behind this one (a timer firing inside the callback) grows `messages`.
  if (onMessage) onMessage(ShownMessageBox(messages.back()));
  return answer;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& prompt,
                                                     const std::string& title,
                                                     const std::string& defaultText) {
  inputBoxes.push_back(ShownInputBox{prompt, title, defaultText});
  if (onInput) {
    const Showing showing(boxesShowing_);
    onInput(ShownInputBox(inputBoxes.back()));
  }
  if (inputs_.empty()) return std::nullopt;
  auto text = std::move(inputs_.front());
  inputs_.pop_front();
  return text;
}

FileDialogResult ScriptedDialogs::ChooseFile(const FileDialogRequest& request) {
  if (onFileDialog) {
    const Showing showing(boxesShowing_);
    onFileDialog(request);
  }
  fileDialogs.push_back(request);
  std::optional<FileDialogResult> result;
  if (!files_.empty()) {
    result = std::move(files_.front());
    files_.pop_front();
  }
  // Reached with an empty queue and with a queued cancel alike; true marks the result as
  // cancelled.
  if (!result) return FileDialogResult{request.fileName, true};
  return *result;
}

bool ScriptedDialogs::PrinterSetup() {
  ++printerSetups;
  if (printer_.empty()) return false;
  const bool accepted = printer_.front();
  printer_.pop_front();
  return accepted;
}

}  // namespace qor8
