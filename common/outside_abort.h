#pragma once
// A test aborted from outside the window (a signal that would stop the process stops the test
// instead): aborted as the operator's abort key aborts it, then shown as the program's aborts
// are, with the reason given, and no box: nobody may be at the screen, and a box would stand in
// the way of whatever comes next.

#include <string>
#include <string_view>

namespace qor8 {

// The abort code of an abort from outside, in each program's own table of codes (none of which
// uses it); its text is the reason given.
inline constexpr float kAbortFromOutside = 20;

// The program's AbortTest (found with its context), then `code` and `text`, the run state's abort
// code and text, set to kAbortFromOutside and `reason`, and the status panel shown anew.
template <class Context>
void AbortFromOutside(Context& ctx, float& code, std::string& text, std::string_view reason) {
  AbortTest(ctx);
  code = kAbortFromOutside;
  text = reason;
  ctx.display().UpdateStatusPanel();
}

}  // namespace qor8
