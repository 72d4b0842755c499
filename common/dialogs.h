#pragma once
// What the plain C++ layers need of message, input and file boxes.

#include <optional>
#include <string>

namespace qor8 {

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// "stop" = Critical, "exclamation" = Warning.
enum class Icon { None, Critical, Question, Warning, Information };

enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  // "description|pattern|description|pattern..."; the first filter is selected.
  std::string filter;
  // Preset in the name box (usually the program's pattern, e.g. "QorFileR.*").
  std::string fileName;
};

struct FileDialogResult {
  // The chosen name; on cancel the preset name comes back unchanged.
  std::string fileName;
  bool cancelled = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // An empty title shows the program's name.
  virtual Answer MessageBox(const std::string& text, const std::string& title = {},
                            Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;

  // Text-mode input box with the present value as default; nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt,
                                              const std::string& title = {},
                                              const std::string& defaultText = {}) = 0;

  virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;

  // Printer set-up dialog; false when cancelled.
  virtual bool PrinterSetup() = 0;

  // True while a box or dialog of the program is open (one of these, or any other modal
  // window): the controllers start nothing behind it.
  virtual bool BoxOpen() const = 0;
};

}  // namespace qor8
