#pragma once
// The window's timer of the drive-0 step (board/drive_safety.h): named kTmrDriveZero, armed by
// the board when the card that drives refuses a drive write, it fires every kDriveZeroRetryMs
// until the card has taken the zero and the refusal has been said; and the lamp that says the
// zero is owed meanwhile.

#include <QObject>
#include <QRectF>
#include <functional>

#include "board/board_context.h"

class QLabel;
class QWidget;

namespace qor8 {

// Adds the timer to `window` (its child), acting on the board context `board` gives. Each firing
// arms the next one before it acts, so it keeps firing behind the box it shows.
void AddDriveZeroTimer(QObject& window, std::function<BoardContext()> board);

class DesignLayout;

// Adds the lamp kLblDriveZero to `parent`, placed at `twips` of `layout` and above the controls
// added before it: white on red, hidden until the board shows it while a zero is owed.
QLabel* AddDriveZeroLamp(DesignLayout& layout, QWidget& parent, QRectF twips);

}  // namespace qor8
