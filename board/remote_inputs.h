#pragma once
// The remote inputs: port C of the first card, active low (a bit at 0 is an input held).

#include <cstdint>
#include <optional>

#include "board/board_context.h"

namespace qor8 {

inline constexpr std::int16_t kNoRemoteInputActive = 0xFF;

// The start inputs among port C's, each acting once per press: a start seen held acts at the
// poll that first sees it, then reads as released until a reading shows it released, however long
// it is held (a maintained contact, an output left on by the equipment). A start held through the
// launch was pressed before this session and so starts nothing until seen released: port C is read
// for it once in the start-up, once the cards are set up (ReadStartsHeldAtLaunch), so an input
// pressed at any time after the launch acts however late the first poll comes. Stops are never
// held back: an abort or pause held low acts at every poll.
class StartPresses {
 public:
  // `startBits`: the program's start inputs (their bit values). None is held before the launch's
  // reading.
  explicit StartPresses(int startBits) : startBits_(startBits) {}
  // The launch's reading of port C (active low).
  void Launched(std::int16_t inputs) { held_ = startBits_ & ~inputs; }
  // A poll's reading of port C: the starts pressed since they were last seen released read as
  // held, this once; the others as released.
  std::int16_t Polled(std::int16_t inputs) {
    Release(inputs);
    const auto read = static_cast<std::int16_t>(inputs | held_);
    held_ |= startBits_ & ~inputs;
    return read;
  }
  // A reading for the stops alone, every start read as released: it releases the starts it shows
  // released and takes no press, which the next Polled reading finds still new.
  std::int16_t StopsOnly(std::int16_t inputs) {
    Release(inputs);
    return static_cast<std::int16_t>(inputs | startBits_);
  }

 private:
  void Release(std::int16_t inputs) { held_ &= ~inputs; }

  int startBits_;
  int held_ = 0;  // the starts seen held and not since seen released
};

// Port C, or "no input active" when the read fails. `failing` lives with the caller: the first
// failure of a run of failing reads is shown in one box, the rest are silent.
std::int16_t ReadRemoteInputs(BoardContext& board, bool& failing);

// Port C as the programs poll it (ReadRemoteInputs): only with the PCI card interface (`pciCard`),
// outside demo mode and with a card open; none otherwise. Each start reads as held once a press
// (`presses`, StartPresses::Polled); a failed read is no reading for them (it neither presses
// nor releases) and reads as no input active.
std::optional<std::int16_t> PolledRemoteInputs(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                               StartPresses& presses);

// Port C read as PolledRemoteInputs reads it, for the stops alone: the starts read as released
// and a press is left for the next PolledRemoteInputs (StartPresses::StopsOnly).
std::optional<std::int16_t> PolledRemoteStops(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                              StartPresses& presses);

// What port C says of a start about to drive, read as PolledRemoteStops reads it when the program
// polls its remote inputs (`polled`): go on; the abort input is held (started now, the program would
// drive until the next poll stopped it); for a start that `resumes` what the pause input holds (a
// sweep run, a restart), the pause input is held (the next poll would pause it again: it takes no
// step meanwhile); or the read failed and its box has just stopped the program.
enum class StartAtInputs { Go, AbortHeld, PauseHeld, ReadFailed };
StartAtInputs RemoteInputsAtStart(BoardContext& board, bool polled, bool pciCard, bool demo, bool& failing,
                                  StartPresses& presses, bool resumes = false);

// A start about to drive, refused (true) unless port C says go (RemoteInputsAtStart). With the
// abort input held it runs `abort`, as the poll would; a failed read's box has stopped the program
// already. A start that `resumes` a held test is refused while the pause input is held.
template <class Context>
bool RemoteAbortRefusesStart(Context& ctx, bool polled, bool pciCard, bool demo, bool& failing, StartPresses& presses,
                             void (*abort)(Context&), bool resumes = false) {
  BoardContext board = ctx.Board();
  const StartAtInputs at = RemoteInputsAtStart(board, polled, pciCard, demo, failing, presses, resumes);
  if (at == StartAtInputs::AbortHeld) abort(ctx);
  return at != StartAtInputs::Go;
}

// In the start-up, once the cards are set up and demo mode is settled: the start inputs held now
// (`presses`), read as PolledRemoteInputs reads port C. No PCI card interface, demo mode, no card
// open or a failed read (which shows no box): every start is held until it has been seen
// released, since the first poll may come long after the launch.
void ReadStartsHeldAtLaunch(BoardContext& board, bool pciCard, bool demo, StartPresses& presses);

// The stops among the remote inputs alone, active low: bit 1 runs `abort`, bit 3 `pause` (the
// program's pause or hold).
template <class Context>
void RunRemoteInputStops(Context& ctx, std::int16_t inputs, void (*abort)(Context&), void (*pause)(Context&)) {
  if ((inputs & 2) == 0) abort(ctx);
  if ((inputs & 8) == 0) pause(ctx);
}

}  // namespace qor8
