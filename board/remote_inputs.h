#pragma once
// The remote inputs: port C of the first card, active low (a bit at 0 is an input held).

#include <cstdint>

#include "board/board_context.h"

namespace qor8 {

inline constexpr std::int16_t kNoRemoteInputActive = 0xFF;

// Port C, or "no input active" when the read fails. `failing` lives with the caller: the first
// failure of a run of failing reads is shown in one box, the rest are silent.
std::int16_t ReadRemoteInputs(BoardContext& board, bool& failing);

}  // namespace qor8
