#pragma once
// The sine controller's hardware start-up (acquisition constants, profile check, gains and
// scales, the cards opened and set up), the port-B start-up code, and the cards' shutdown.

#include "board/board_state.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// The sine controller's acquisition: outputs standing at mid-scale (the sine comes from the
// outboard oscillator), 8 channels, 1024-scan blocks at 10240 scans/s.
inline constexpr AcquisitionSettings kSineAcquisition{10240.0f, 8192, 8, 1024, 10240.0f, 0.0f, 3.0f, 2};

// The acquisition constants and buffers; the drive words cleared, so the next drive send
// does not track resonance.
void ConfigureAcquisition(SineContext& ctx);

// Checks the profile rows 1 to 100 against the sweep and system limits, one OK box per
// finding: the first point and the lower limit agree, rows above the upper limit come down
// to it, the upper limit comes down to the last rising point (`ProfileEndFrequency`); limit
// breaches are reported and kept. Sets `ExpectedPeakLevel` to the largest acceleration the
// profile demands within the sweep limits.
void ValidateProfile(SineContext& ctx);

// First the channel count of the settings in force with the channel menus
// (TakeChannelCountInForce). With the PCI card: the acquisition, the profile check, gains and
// scales and, unless in demo mode, the cards opened (demo mode when none answers) and set up for
// that count, the oscillator word first. Holds the loop throughout.
void StartHardware(SineContext& ctx);

// Port-B code 3 to each card in use (unless in demo mode, only with the PCI card).
void WriteBoardStartupPort(SineContext& ctx);

// Stops the card BoardHandle (option 16387 := 0, output 0 and the input disarmed, the
// transfer stopped) and closes it; every result is ignored, a raised driver error ends it
// early. BoardHandle := -1. The caller then ends the program.
void CloseBoard(SineContext& ctx);

}  // namespace qor8
