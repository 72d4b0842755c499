#pragma once
// The random controller's menus kept in step with the settings and flags: every check mark
// that mirrors a setting, the demo state, the active channel count and the display channel.
// Plain C++ over the Forms port; the main window binds its window procedures to these.

#include <cstdint>

#include "board/board_state.h"
#include "common/forms.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Every check mark that mirrors a `Params` element, then the demo marks. Also sets the scan
// rate from the frequency range.
void ShowSettingsInMenus(RandomContext& ctx);

// Unless demo mode is on: DemoMode := 0 and "Demo Routine" unchecked.
void SyncDemoMenu(RandomContext& ctx);

// The 4, 8 or 16 Input Channels mark and the per-channel items of the active channels.
void ShowActiveChannelMenus(Forms& forms, const BoardState& board);

// Key T: the next channel on the status panel and its label "CH#n".
void StepDisplayChannel(RandomContext& ctx);

// The window caption of an edition row (codes 1 to 8); any other code leaves it.
void SetEditionCaption(Forms& forms, std::int16_t editionCode);

}  // namespace qor8
