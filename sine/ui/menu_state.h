#pragma once
// The sine menus kept in step with the settings and flags: every check mark that mirrors a
// setting, the dwell items' enabled state, the demo marks, and the active channel count with
// the per-channel items. Plain C++ over the Forms port; the main window binds its window
// procedures to these.

#include "board/board_state.h"
#include "common/forms.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// The 25 groups in order: one-of groups leave their marks for a value they do not list,
// exactly-when items follow their value, the dwell pairs are enabled up to Params(110), and
// demo mode ends with Demo Routine and the Ch#1 to Ch#8 response views checked.
void ShowSineSettingsInMenus(SineContext& ctx);

// The 4, 8 or 16 Input Channels mark and the per-channel items of the active channels.
void ShowSineActiveChannelMenus(Forms& forms, const BoardState& board);

// Unless demo mode is on: DemoMode := 0 and "Demo Routine" unchecked.
void SyncSineDemoMenu(SineContext& ctx);

}  // namespace qor8
