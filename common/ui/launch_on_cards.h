#pragma once
// What each controller does as the launch builds it, before its start-up sequence.

#include <filesystem>

#include "board/board_context.h"
#include "board/open_boards.h"
#include "common/control_mailbox.h"
#include "common/ui/controller_lock.h"

namespace qor8 {

// The process's start kept for the mailbox (a record changed since is a command), the
// controllers' lock taken without a box and, once held, the drive 0 on every card that answers.
inline void LaunchOnCards(ControllerLock& lock, ControlMailbox& mailbox, BoardContext board,
                          std::filesystem::file_time_type processStart) {
  mailbox.SetLaunchedAt(processStart);
  if (!lock.TakeQuietly(mailbox)) return;
  RestCardsAtLaunch(board);
}

}  // namespace qor8
