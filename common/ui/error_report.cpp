/*
 * Turns a RunTimeError that escapes a handler into a critical message box and a false return; an
 * exception of an unrelated type passes through RunHandler to its caller.
 */
#include "common/ui/error_report.h"

#include <string>

namespace qor8 {

void ShowRunTimeError(Dialogs& dialogs, const RunTimeError& error) {
  dialogs.MessageBox("Run-time error '" + std::to_string(error.number()) + "':\r\n\r\n" +
                         error.description(),
                     {}, Buttons::Ok, Icon::Critical);
}

bool RunHandler(Dialogs& dialogs, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const RunTimeError& error) {
    ShowRunTimeError(dialogs, error);
    return false;
  }
}

}  // namespace qor8
