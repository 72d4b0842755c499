#pragma once
// The random controller's one-key commands, from the main window's keys and the mailbox.

#include <cstdint>

#include "random/engine/random_context.h"

namespace qor8 {

// Runs the command of the typed character `keyCode` (a 16-bit character code): X x Y y Z z
// zoom the plot (case-sensitive), A C E F H J O P R S T run their commands in either case;
// any other character does nothing.
void HandleKeyCommand(RandomContext& ctx, std::int16_t keyCode);

}  // namespace qor8
