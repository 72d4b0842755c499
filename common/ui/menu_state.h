#pragma once
// Menu state every controller keeps in step with its flags: the active channel count with the
// per-channel items, the demo item and the edition caption. Plain C++ over the Forms port; each
// program passes its own item names.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "board/board_state.h"
#include "common/forms.h"

namespace qor8 {

// The items that follow the active channel count.
struct ChannelMenuItems {
  std::string_view fourChannels;     // the "4 Input Channels" mark
  std::string_view eightChannels;    // the "8 Input Channels" mark
  std::string_view sixteenChannels;  // the "16 Input Channels" mark
  // Control arrays whose items 4 to 7 are enabled with eight channels or more.
  std::span<const std::string_view> arrays5to8;
  // Control arrays whose items 8 to 15 are enabled with the second card.
  std::span<const std::string_view> arrays9to16;
  // Single items enabled with the second card.
  std::span<const std::string_view> items16;
};

// The 4, 8 or 16 channels mark and the per-channel items of the active channels; a flag other
// than 0 or 1 leaves its part of the menus.
void ShowActiveChannelMenus(Forms& forms, const BoardState& board, const ChannelMenuItems& items);

// Unless demo mode is on (1): demo mode := 0 and the demo item unchecked.
void SyncDemoMenu(Forms& forms, float& demoMode, std::string_view demoItem);

// The caption of `form` for an edition code 1 to 8 (codes 1 and 2 the first caption, 3 and 4
// the second, ...); any other code leaves it.
void SetEditionCaption(Forms& forms, std::int16_t editionCode, std::string_view form,
                       const std::array<std::string_view, 4>& captions);

}  // namespace qor8
