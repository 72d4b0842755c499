/*
 * Turns one typed character into at most one action, a zoom step of the plot or a test command.
 * The character goes through the zoom switch as typed and then through the command switch in upper
 * case; the two share no letter, so running both in turn cannot act twice.
 */
#include "random/engine/key_commands.h"

#include "random/engine/run_control.h"

namespace qor8 {
namespace {

// The character of a 16-bit key code; 0 for anything outside ASCII, which no command uses.
char KeyCharacter(std::int16_t keyCode) {
  // Unsigned first, so that a negative code fails the test below: -1 becomes 65535.
  const auto code = static_cast<std::uint16_t>(keyCode);
  return code < 128 ? static_cast<char>(code) : '\0';
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void RunZoomKey(RandomContext& ctx, char key) {
  RandomDisplay& display = ctx.display();
  switch (key) {
    case 'X': display.ZoomXaxisIn(); break;
    case 'x': display.ZoomXaxisOut(); break;
    case 'Y': display.StepYmaxUp(); break;
    case 'y': display.StepYmaxDown(); break;
    case 'Z': display.StepYminUp(); break;
    case 'z': display.StepYminDown(); break;
    default: break;
  }
}

void RunCommandKey(RandomContext& ctx, char key) {
  switch (key) {
    case 'A': AbortTest(ctx); break;
    case 'C': ClearAverages(ctx); break;
    case 'E': StartEqualizing(ctx); break;
    case 'F': SelectFulltest(ctx); break;
    case 'H': HoldEqualization(ctx); break;
    case 'J': ctx.display().RefreshPlot(); break;
    case 'O': StopTest(ctx); break;
    case 'P': PauseTest(ctx); break;
    case 'R': RestartTest(ctx); break;
    case 'S': StartTest(ctx); break;
    case 'T': ctx.forms.StepDisplayChannel(); break;
    default: break;
  }
}

}  // namespace

void HandleKeyCommand(RandomContext& ctx, std::int16_t keyCode) {
  const char key = KeyCharacter(keyCode);
  RunZoomKey(ctx, key);
  // A new command on X, Y or Z would run together with the zoom step of that key.
  RunCommandKey(ctx, UpperCase(key));
}

}  // namespace qor8
