#pragma once
// The remote inputs: port C of the first card, active low (a bit at 0 is an input held).

#include <cstdint>
#include <optional>

#include "board/board_context.h"

namespace qor8 {

inline constexpr std::int16_t kNoRemoteInputActive = 0xFF;

// Port C, or "no input active" when the read fails. `failing` lives with the caller: the first
// failure of a run of failing reads is shown in one box, the rest are silent.
std::int16_t ReadRemoteInputs(BoardContext& board, bool& failing);

// Port C as the programs poll it (ReadRemoteInputs): only with the PCI card interface (`pciCard`),
// outside demo mode and with a card open; none otherwise.
std::optional<std::int16_t> PolledRemoteInputs(BoardContext& board, bool pciCard, bool demo, bool& failing);

// The stops among the remote inputs alone, active low: bit 1 runs `abort`, bit 3 `pause` (the
// program's pause or hold).
template <class Context>
void RunRemoteInputStops(Context& ctx, std::int16_t inputs, void (*abort)(Context&), void (*pause)(Context&)) {
  if ((inputs & 2) == 0) abort(ctx);
  if ((inputs & 8) == 0) pause(ctx);
}

}  // namespace qor8
