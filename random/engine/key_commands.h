#pragma once
// The random controller's one-key commands, from the main window's keys and the mailbox.

#include <cstdint>

#include "random/engine/random_context.h"

namespace qor8 {

// Runs the command of the typed character `keyCode` (a 16-bit character code): X x Y y Z z
// zoom the plot (case-sensitive), A C E F H J O P R S T run their commands in either case;
// any other character does nothing.
void HandleKeyCommand(RandomContext& ctx, std::int16_t keyCode);
// The keys whose command steps a value (the plot's zoom): held down, they step on at every
// repeat of the keyboard; every other key, the starts above all, acts once a press.
inline constexpr const char* kRandomSteppingKeys = "XxYyZz";

}  // namespace qor8
