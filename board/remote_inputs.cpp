#include "board/remote_inputs.h"

#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "common/run_time_error.h"

namespace qor8 {

std::int16_t ReadRemoteInputs(BoardContext& board, bool& failing) {
  std::int16_t value = kNoRemoteInputActive;
  const bool read = RunBoardStepOnce(board, failing, [&] {
    value = ReadPort(board, board.Board.MasterHandle, kPortC);
    if (board.Board.DaqErrno != 0) Raise(kErrBoard);  // a failed read that raised nothing
  });
  return read ? value : kNoRemoteInputActive;
}

std::optional<std::int16_t> PolledRemoteInputs(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                               StartsHeldAtLaunch& launch) {
  if (!pciCard || demo || board.Board.BoardHandle < 0) return std::nullopt;
  const std::int16_t inputs = ReadRemoteInputs(board, failing);
  return failing ? inputs : launch.Released(inputs);
}

void ReadStartsHeldAtLaunch(BoardContext& board, bool pciCard, bool demo, StartsHeldAtLaunch& launch) {
  if (!pciCard || demo || board.Board.BoardHandle < 0) {
    // Port C cannot be read now, and the inputs are polled once the operator takes up the card:
    // an input held then may have been held since before the launch.
    launch.Launched(0);
    return;
  }
  // Read as within a run of failures, so a failure here shows no box: the polls own the remote
  // inputs' failure box, which stops what runs when it comes.
  bool silent = true;
  const std::int16_t inputs = ReadRemoteInputs(board, silent);
  launch.Launched(silent ? std::int16_t{0} : inputs);
}

}  // namespace qor8
