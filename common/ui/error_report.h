#pragma once
// The standard box for a run-time error that no routine handled: the handlers of the windows
// (menus, buttons, keys, timers) catch what escapes them and show it here, and the program
// goes on.

#include <functional>

#include "common/dialogs.h"
#include "common/run_time_error.h"

namespace qor8 {

// "Run-time error 'n':", an empty line and the description; OK, critical icon, the program's
// title.
void ShowRunTimeError(Dialogs& dialogs, const RunTimeError& error);

// Runs a handler; a run-time error escaping it is shown in the standard box. Returns false
// when it failed.
bool RunHandler(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace qor8
