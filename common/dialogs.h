#pragma once
// What the plain C++ layers need of message, input and file boxes.

#include <optional>
#include <string>

namespace qor8 {

// YesNoDefaultNo: Yes and No with No as the default button (a stray Enter answers No).
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };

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

  // The open or save dialog. A name no file can have (empty, or holding "*", "?" or a quote: the
  // pattern left in the name box and taken with Enter) is never handed back: the question of
  // NoFileNameQuestion (Yes/No, stop icon) asks, Yes shows the dialog again (a save proposing the
  // first free name of its pattern, FreeNameForPattern), No backs out as a cancel does. A save
  // dialog whose chosen file exists asks first, as the toolkit does, "<name> already exists." CR
  // LF "Do you want to replace it?" (Yes/No, No the default, warning icon, the dialog's title);
  // No shows the dialog again with that name in it, so no file is ever replaced unasked. A cancel
  // hands back the request's own name.
  FileDialogResult FileDialog(const FileDialogRequest& request);

  // Printer set-up dialog; false when cancelled.
  virtual bool PrinterSetup() = 0;

  // True while a box or dialog of the program is open (one of these, or any other modal
  // window): the controllers start nothing behind it.
  virtual bool BoxOpen() const = 0;

 protected:
  // The dialog itself, shown once; on cancel the request's name comes back.
  virtual FileDialogResult ChooseFile(const FileDialogRequest& request) = 0;
};

// The question asked when a dialog of `kind` hands back `name`, which no file can have; `offered`
// is what its name box held. The name box left as it was says that the name is the pattern
// ("QorFileR.* is a pattern, not a name. ..."); an empty name and a typed wildcard or quote have
// their own words.
std::string NoFileNameQuestion(FileDialogKind kind, const std::string& name, const std::string& offered);

// The question a save dialog asks before it replaces `path`: its file name, as the toolkit
// names it.
std::string ReplaceQuestion(const std::string& path);

}  // namespace qor8
