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

// What a program does before a board error box appears: the box is modal, and while it is
// open nothing supervises a running test, so the program takes its drive off first. And before
// the cards it addresses change (ChangeCardUse): its test ends as its abort ends it, the drive
// 0 on the cards it drives now and the screen showing the test stopped.
class BoardErrorGuard {
 public:
  virtual ~BoardErrorGuard() = default;
  virtual void BeforeBoardErrorBox() = 0;
  virtual void EndTestForCardChange() {}
};

struct BoardContext {
  BoardState& Board;
  ParamsArray& Params;
  float& DemoMode;  // 1.0 while inputs are simulated and no card is driven
  Dialogs& dialogs;
  BoardWindow& window;
  BoardErrorGuard* errorGuard = nullptr;  // called before each board error box
};

}  // namespace qor8
