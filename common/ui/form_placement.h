#pragma once
// Where a secondary window (an editor, a form, the help window) opens: centred on the window
// that opens it and no larger than the screen's free area (the screen without its panels), so
// it never opens over the menu bar in a corner or runs off a small screen.

#include <QRect>
#include <QWidget>

namespace qor8 {

// The place of a window of size `wanted` opened from a window at `owner`, on a screen whose
// free area is `freeArea`: shrunk to fit the free area, centred on the owner, then moved
// inside the free area.
QRect FormPlacement(QSize wanted, const QRect& owner, const QRect& freeArea);

// Places `form` so (by its owner's frame, on the owner's screen) and shows it.
void ShowForm(QWidget& form, const QWidget& owner);

}  // namespace qor8
