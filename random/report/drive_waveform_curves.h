#pragma once
// The drive spectrum on the page's log-log mapping, and the time waveform of one channel on a
// linear scale of its own across the plot box.

#include "random/report/print_pass.h"

namespace qor8 {

// The equalization curve, smoothed by the display-averaging setting; the value of each line
// is kept in the shared curve work value (`SmoothedDrive`).
void PrintDriveCurve(PrintPass& pass);

// Channel k's last acquired block; false ends the curves (channels 5-8 and 13-16 while only
// four channels are active).
bool PrintWaveformCurve(PrintPass& pass, int k);

}  // namespace qor8
