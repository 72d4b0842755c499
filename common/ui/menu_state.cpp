/*
 * Turns board flags, demo mode and edition codes into marks, enabled items and a caption through
 * the Forms port. ShowActiveChannelMenus works through the eight-channel flag and then the slave
 * flag, sharing two helpers. The other two functions stand alone, and nothing is kept here between
 * calls.
 */
#include "common/ui/menu_state.h"

#include <string>

namespace qor8 {
namespace {

// Sets all three marks each time, so the former one goes off without being remembered.
void CheckChannelCount(Forms& forms, const ChannelMenuItems& items, int count) {
  forms.SetChecked(items.fourChannels, count == 4);
  forms.SetChecked(items.eightChannels, count == 8);
  forms.SetChecked(items.sixteenChannels, count == 16);
}

void EnableItems(Forms& forms, std::span<const std::string_view> arrays, int first, int last,
                 bool enabled) {
  for (const auto array : arrays) {
    for (int k = first; k <= last; ++k) forms.SetEnabled(ItemName(array, k), enabled);
  }
}

}  // namespace

void ShowActiveChannelMenus(Forms& forms, const BoardState& board, const ChannelMenuItems& items) {
  if (board.EightChannelFlag == 0 || board.EightChannelFlag == 1) {
    const bool eight = board.EightChannelFlag == 1;
    CheckChannelCount(forms, items, eight ? 8 : 4);
    EnableItems(forms, items.arrays5to8, 4, 7, eight);
  }
  if (board.SlaveBoardFlag == 0 || board.SlaveBoardFlag == 1) {
    const bool sixteen = board.SlaveBoardFlag == 1;
    // With both flags at 1 the mark goes to 8 above and to 16 here, so this block must come
    // second.
    if (sixteen) CheckChannelCount(forms, items, 16);
    EnableItems(forms, items.arrays9to16, 8, 15, sixteen);
    for (const auto item : items.items16) forms.SetEnabled(item, sixteen);
  }
}

void SyncDemoMenu(Forms& forms, float& demoMode, std::string_view demoItem) {
  if (demoMode == 1) return;
  demoMode = 0;
  forms.SetChecked(demoItem, false);
}

void SetEditionCaption(Forms& forms, std::int16_t editionCode, std::string_view form,
                       const std::array<std::string_view, 4>& captions) {
  if (editionCode < 1 || editionCode > 8) return;
  // Integer division pairs the codes: 3 gives 2 / 2 = 1, 8 gives 7 / 2 = 3. The range check keeps
  // the index within the four captions.
  forms.SetCaption(form, std::string(captions[static_cast<std::size_t>((editionCode - 1) / 2)]));
}

}  // namespace qor8
