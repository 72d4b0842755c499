#pragma once
// The step runner: a step is a sequence of guarded statements. A run-time error in one
// statement shows the Retry/Cancel error box; Retry runs that statement again and the step goes
// on after it, Cancel ends the step (after its cleanup, e.g. closing an open file).

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "common/dialogs.h"
#include "common/run_time_error.h"

namespace qor8 {

// How the error box of a step is titled.
struct StepBoxTitle {
  StepBoxTitle() = default;
  // A prefix alone converts, so a plain text can be passed where a title is asked for.
  StepBoxTitle(std::string titlePrefix, bool signPosition = false)
      : prefix(std::move(titlePrefix)), signPositionNumber(signPosition) {}
  StepBoxTitle(const char* titlePrefix) : StepBoxTitle(std::string(titlePrefix)) {}

  // Put directly before "Error # " (see LoaderTitlePrefix).
  std::string prefix;
  // Write the number in its sign-position form, a blank before it: "Error #  53 Occured".
  bool signPositionNumber = false;
  // The file the step reads, named in the box's text after the error's description ("File not
  // found: Qor8Cal.Dat") unless the description names it already: a title bar may be cut.
  std::string fileName;
  // A line of its own under the error in the box's text: what Cancel leaves (a load's "Cancel:
  // <file> is not loaded. ...").
  std::string note;
};

// "Error # 53 Occured" (or "Error #  53 Occured" in the sign-position form), after the prefix.
std::string ErrorBoxTitle(int number, const StepBoxTitle& title = {});

// An error's description with `fileName` after it ("File not found: Qor8Cal.Dat"), unless it
// names the file already or no file is given.
std::string TextNamingFile(const std::string& description, const std::string& fileName);

// The box of loaders that name their file above the error line: the title "<line>\r\n Error #
// 53 Occured", and `fileName` named in the text as well.
StepBoxTitle LoaderBoxTitle(const std::string& line, const std::string& fileName);

// Runs one guarded statement at a time; handed to the body of RunStep.
class Step {
 public:
  Step(Dialogs& dialogs, StepBoxTitle title) : dialogs_(dialogs), title_(std::move(title)) {}

  // Runs the statement. On a RunTimeError the error box is shown: Retry runs the statement
  // again (as often as the operator asks), Cancel (or any other answer) ends the step.
  // Other exceptions pass through untouched.
  void operator()(const std::function<void()>& statement);

 private:
  Dialogs& dialogs_;
  StepBoxTitle title_;
};

// Runs `body` with a Step. Returns true when the body ran to its end, false when the operator
// cancelled; `onCancel` runs first in that case. Errors outside a guarded statement and
// exceptions other than RunTimeError pass through without the box and without `onCancel`.
// `title` is a title prefix (a plain text) or a StepBoxTitle.
bool RunStep(Dialogs& dialogs, const std::function<void(Step&)>& body,
             const StepBoxTitle& title = {}, const std::function<void()>& onCancel = {});

// Runs `action`; a run-time error, or any other standard exception as error 5 with its own
// text, goes to `report(number, text)` instead of escaping. Returns false when it failed.
template <class Action, class Report>
bool CatchAsRunTimeError(Action&& action, Report&& report) {
  try {
    action();
    return true;
  } catch (const RunTimeError& error) {
    report(error.number(), error.description());
  } catch (const std::exception& error) {
    report(kErrInvalidCall, error.what());
  }
  return false;
}

// Runs `action`; a failure is shown in a warning box titled "Error # n Occured" and the caller
// goes on. Returns false when it failed.
template <class Action>
bool RunShowingFailure(Dialogs& dialogs, const Action& action) {
  return CatchAsRunTimeError(action, [&](int number, const std::string& text) {
    dialogs.MessageBox(text, ErrorBoxTitle(number), Buttons::Ok, Icon::Warning);
  });
}

// Sets a flag while it lives and clears it however the scope ends (a start-up or a pass
// under way, which a timer firing inside one of its boxes must not enter again).
class FlagWhileRunning {
 public:
  explicit FlagWhileRunning(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagWhileRunning() { flag_ = false; }
  FlagWhileRunning(const FlagWhileRunning&) = delete;
  FlagWhileRunning& operator=(const FlagWhileRunning&) = delete;

 private:
  bool& flag_;
};

}  // namespace qor8
