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

namespace {

// Port C as the programs poll it, or none (see PolledRemoteInputs); `take` gives the reading of a
// read that did not fail.
template <class Take>
std::optional<std::int16_t> PolledPortC(BoardContext& board, bool pciCard, bool demo, bool& failing, Take take) {
  if (!pciCard || demo || board.Board.BoardHandle < 0) return std::nullopt;
  const std::int16_t inputs = ReadRemoteInputs(board, failing);
  return failing ? inputs : take(inputs);
}

}  // namespace

std::optional<std::int16_t> PolledRemoteInputs(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                               StartPresses& presses) {
  return PolledPortC(board, pciCard, demo, failing, [&](std::int16_t inputs) { return presses.Polled(inputs); });
}

std::optional<std::int16_t> PolledRemoteStops(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                              StartPresses& presses) {
  return PolledPortC(board, pciCard, demo, failing, [&](std::int16_t inputs) { return presses.StopsOnly(inputs); });
}

StartAtInputs RemoteInputsAtStart(BoardContext& board, bool polled, bool pciCard, bool demo, bool& failing,
                                  StartPresses& presses, bool resumes) {
  if (!polled) return StartAtInputs::Go;
  const bool wasFailing = failing;
  const std::optional<std::int16_t> inputs = PolledRemoteStops(board, pciCard, demo, failing, presses);
  // Within a run of failures the reads show nothing and stop nothing, as the polls' do.
  if (failing) return wasFailing ? StartAtInputs::Go : StartAtInputs::ReadFailed;
  if (!inputs) return StartAtInputs::Go;
  if ((*inputs & 2) == 0) return StartAtInputs::AbortHeld;
  return resumes && (*inputs & 8) == 0 ? StartAtInputs::PauseHeld : StartAtInputs::Go;
}

void ReadStartsHeldAtLaunch(BoardContext& board, bool pciCard, bool demo, StartPresses& presses) {
  if (!pciCard || demo || board.Board.BoardHandle < 0) {
    // Port C cannot be read now, and the inputs are polled once the operator takes up the card:
    // an input held then may have been held since before the launch.
    presses.Launched(0);
    return;
  }
  // Read as within a run of failures, so a failure here shows no box: the polls own the remote
  // inputs' failure box, which stops what runs when it comes.
  bool silent = true;
  const std::int16_t inputs = ReadRemoteInputs(board, silent);
  presses.Launched(silent ? std::int16_t{0} : inputs);
}

}  // namespace qor8
