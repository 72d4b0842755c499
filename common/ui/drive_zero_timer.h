#pragma once
// The window's timer of the drive-0 step (board/drive_safety.h): named kTmrDriveZero, armed by
// the board when the card that drives refuses a drive write, it fires every kDriveZeroRetryMs
// until the card has taken the zero and the refusal has been said.

#include <QObject>
#include <functional>

#include "board/board_context.h"

namespace qor8 {

// Adds the timer to `window` (its child), acting on the board context `board` gives. Each firing
// arms the next one before it acts, so it keeps firing behind the box it shows.
void AddDriveZeroTimer(QObject& window, std::function<BoardContext()> board);

}  // namespace qor8
