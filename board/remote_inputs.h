#pragma once
// The remote inputs: port C of the first card, active low (a bit at 0 is an input held).

#include <cstdint>
#include <optional>

#include "board/board_context.h"

namespace qor8 {

inline constexpr std::int16_t kNoRemoteInputActive = 0xFF;

// The start inputs among port C's that were held when the program launched: held by equipment
// for a session before this one, they start nothing until they have been seen released (an
// input held low through the launch is no request of this session's). Port C is read for it once
// in the start-up, once the cards are set up (ReadStartsHeldAtLaunch), so an input pressed at any
// time after the launch acts however late the first poll comes. Stops are never held back: an
// abort or pause held low acts as ever.
class StartsHeldAtLaunch {
 public:
  // `startBits`: the program's start inputs (their bit values). None is held before the launch's
  // reading.
  explicit StartsHeldAtLaunch(int startBits) : startBits_(startBits) {}
  // The launch's reading of port C (active low).
  void Launched(std::int16_t inputs) { held_ = startBits_ & ~inputs; }
  // A reading of port C with the start inputs not yet seen released read as released.
  std::int16_t Released(std::int16_t inputs) {
    held_ &= ~inputs;
    return static_cast<std::int16_t>(inputs | held_);
  }

 private:
  int startBits_;
  int held_ = 0;
};

// Port C, or "no input active" when the read fails. `failing` lives with the caller: the first
// failure of a run of failing reads is shown in one box, the rest are silent.
std::int16_t ReadRemoteInputs(BoardContext& board, bool& failing);

// Port C as the programs poll it (ReadRemoteInputs): only with the PCI card interface (`pciCard`),
// outside demo mode and with a card open; none otherwise. The starts held since the launch read
// as released (`launch`); a failed read is no reading for it.
std::optional<std::int16_t> PolledRemoteInputs(BoardContext& board, bool pciCard, bool demo, bool& failing,
                                               StartsHeldAtLaunch& launch);

// In the start-up, once the cards are set up and demo mode is settled: the start inputs held now
// (`launch`), read as PolledRemoteInputs reads port C. No PCI card interface, demo mode, no card
// open or a failed read (which shows no box): every start is held until it has been seen
// released, since the first poll may come long after the launch.
void ReadStartsHeldAtLaunch(BoardContext& board, bool pciCard, bool demo, StartsHeldAtLaunch& launch);

// The stops among the remote inputs alone, active low: bit 1 runs `abort`, bit 3 `pause` (the
// program's pause or hold).
template <class Context>
void RunRemoteInputStops(Context& ctx, std::int16_t inputs, void (*abort)(Context&), void (*pause)(Context&)) {
  if ((inputs & 2) == 0) abort(ctx);
  if ((inputs & 8) == 0) pause(ctx);
}

}  // namespace qor8
