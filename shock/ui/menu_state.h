#pragma once
// The shock controller's menus kept in step with the settings and flags: every check mark that
// mirrors a setting or the demo flag, the run controls' idle look, the active channel count
// and the per-channel items of the channels in use. Plain C++ over the Forms port; the main
// window binds its window procedures to these.

#include "board/board_state.h"
#include "common/forms.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// The check marks from `Params` and `DemoMode`; the Test Run marks cleared and the run
// buttons' captions black. A value that is none of a group's codes leaves the group's marks.
void ShowSettingsInMenus(ShockContext& ctx);

// The 4, 8 or 16 Input Channels mark and the items of channels 5 to 16 enabled as in use.
void ShowShockChannelMenus(Forms& forms, const BoardState& board);

// Unless demo mode is on: `DemoMode` := 0 and "Demo Routine" unchecked.
void SyncDemoMenu(ShockContext& ctx);

}  // namespace qor8
