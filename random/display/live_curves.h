#pragma once
// The curves a live pass draws after the channel spectra: the average of chosen channels, the
// transfer function between two chosen spectra, the drive spectrum and the time records.
// Each returns whether the pass goes on.

#include <optional>

#include "random/display/live_plot.h"

namespace qor8 {

// The mean smoothed spectrum of the channels checked under "Average Response"; stores their
// mask into `Params`(55).
bool DrawAverageCurve(LivePass& pass);
// The ratio of the spectra chosen by `Params`(56) (output) and `Params`(57) (input).
bool DrawTransferCurve(LivePass& pass);
// The drive spectrum.
bool DrawDriveCurve(LivePass& pass);
// Time record of channel item + 1 (items 0 to 15) or the input data stream (item 16).
bool DrawWaveform(LivePass& pass, int item);

// Mask of the checked "Average Response" items, bit k for item k.
int AverageMask(const RandomForms& forms);

// Transfer-function source value of a selector at line i: 1-8 a channel's three-line sum over
// its count, 9 the drive (0.2 x `SmoothedDrive`), 10 the test profile; none for any other.
std::optional<float> TransferSource(const RandomContext& ctx, float selector, int i,
                                    float smoothedDrive);

// Palette colour of a time-record item.
int WaveformColor(int item);

}  // namespace qor8
