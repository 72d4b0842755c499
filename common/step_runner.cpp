/*
 * Runs statements that the operator can retry, and unwinds a step on cancel. Step catches a
 * RunTimeError, builds the box from its title and either loops or throws StepCancelled, which
 * RunStep turns into false.
 */
#include "common/step_runner.h"

#include "common/run_time_error.h"

namespace qor8 {
namespace {

// Thrown through the body by Cancel; caught by the RunStep that owns the step.
struct StepCancelled {
  const Step* step;
};

}  // namespace

std::string ErrorBoxTitle(int number, const StepBoxTitle& title) {
  // A negative number gets no blank, since its minus sign takes that position.
  const char* sign = (title.signPositionNumber && number >= 0) ? " " : "";
  return title.prefix + "Error # " + sign + std::to_string(number) + " Occured";
}

std::string TextNamingFile(const std::string& description, const std::string& fileName) {
  if (fileName.empty() || description.find(fileName) != std::string::npos) return description;
  return description + ": " + fileName;
}

StepBoxTitle LoaderBoxTitle(const std::string& line, const std::string& fileName) {
  StepBoxTitle title(line + "\r\n ");
  title.fileName = fileName;
  return title;
}

void Step::operator()(const std::function<void()>& statement) {
  for (;;) {
    try {
      // Retry starts the statement from its beginning, so it must bear being repeated after
      // getting partly through.
      statement();
      return;
    } catch (const RunTimeError& error) {
      std::string text = TextNamingFile(error.description(), title_.fileName);
      if (!title_.note.empty()) text += "\r\n" + title_.note;
      const Answer answer = dialogs_.MessageBox(text,
                                                ErrorBoxTitle(error.number(), title_),
                                                Buttons::RetryCancel, Icon::Warning);
      // StepCancelled does not derive from std::exception, so CatchAsRunTimeError inside a body
      // lets it pass.
      if (answer != Answer::Retry) throw StepCancelled{this};
    }
  }
}

bool RunStep(Dialogs& dialogs, const std::function<void(Step&)>& body, const StepBoxTitle& title,
             const std::function<void()>& onCancel) {
  Step step(dialogs, title);
  try {
    body(step);
    return true;
  } catch (const StepCancelled& cancelled) {
    // A cancel of an enclosing step passed through this one: this step ends too.
    if (onCancel) onCancel();
    // With nested steps, cancelling the outer one inside the inner body runs the inner `onCancel`
    // first, then the outer.
    if (cancelled.step != &step) throw;
    return false;
  }
}

}  // namespace qor8
