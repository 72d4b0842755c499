#pragma once
// What the board routines reach of their program: its board state, settings, demo flag,
// message boxes and the few window controls they read or set.

#include <string>
#include <string_view>

#include "board/board_state.h"
#include "common/dialogs.h"
#include "common/forms.h"
#include "common/settings.h"

namespace qor8 {

// Control names the board routines use.
inline constexpr std::string_view kMnuTestDemo = "mnuTestDemo";              // "Demo Routine"
inline constexpr std::string_view kMnuTestControlSOR = "mnuTestControlSOR";  // "Sine-On-Random"
inline constexpr std::string_view kTxtRate = "TxtRate";          // frmRecord: scans per second
inline constexpr std::string_view kTxtDuration = "TxtDuration";  // frmRecord: seconds
inline constexpr std::string_view kTxtChannels = "TxtChannels";  // frmRecord: channel count

// Implemented by each program's window (and by a recorder in tests).
class BoardWindow : public virtual Forms {
 public:
  // Shows the active channel count in the menus from EightChannelFlag and SlaveBoardFlag.
  virtual void ShowActiveChannelMenus() = 0;
};

// What a program does before the board routines do what a running test must not outlive: a
// board error box, a change of the cards it addresses, a current source switched.
class BoardErrorGuard {
 public:
  virtual ~BoardErrorGuard() = default;
  // A board error box is modal, and while it is open nothing supervises a running test: the
  // program takes its drive off first.
  virtual void BeforeBoardErrorBox() = 0;
  // A current source is about to switch on a card: its input measures nothing until the
  // accelerometer has settled, so a test running or paused ends first, as its abort ends it,
  // with the drive at 0.
  virtual void BeforeCurrentSourceSwitch() = 0;
  // The cards the program addresses are about to change (ChangeCardUse): its test ends as its
  // abort ends it, the drive 0 on the cards it drives now and the screen showing it stopped.
  virtual void EndTestForCardChange() {}
};

struct BoardContext {
  BoardState& Board;
  ParamsArray& Params;
  float& DemoMode;  // 1.0 while inputs are simulated and no card is driven
  Dialogs& dialogs;
  BoardWindow& window;
  BoardErrorGuard* errorGuard = nullptr;  // called before each board error box and source switch
};

}  // namespace qor8
