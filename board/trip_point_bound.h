#pragma once
// The bound a start's opening drive sets a trip point (dB of compression), and the words the
// prompt, the refusal box and a hold box use for it in the three controllers. The bound only keeps
// a trip point from tripping on that opening drive: it is no setting to run at, since a drive
// closer to full than the trip point trips (open loop), or trips while its response is small (low
// gain), and a test's drive climbs well past its opening one.

#include <string>

namespace qor8 {

// The largest drive a start sends before the rig's answer reaches its servo (its opening loops,
// the servo's first step at its largest, as when nothing answers), against its full scale (the
// units CompressionDb takes). `what` names it, `every` what a trip point above the bound would abort
// ("every start"), `runsAt` the compression the test runs at and where the operator reads it.
struct FirstDrive {
  double drive;
  double fullScale;
  const char* what;
  const char* every;
  const char* runsAt;
};

// `runsAt` of a controller whose panel shows the compression in its COMP. cell.
inline constexpr const char* kRunsAtCompCell = "the compression the test runs at (the COMP. cell shows it)";
// `runsAt` of a controller whose panel shows the compression as its COMP bar, beside STOP.
inline constexpr const char* kRunsAtCompBar =
    "the compression the test runs at (the COMP bar beside STOP shows it: empty at full drive, full at 70 Db.)";

enum class TripKind { kOpenLoop, kLowGain };

struct TripPointBound {
  double highestDb;     // HighestTripPointDb of the drive
  std::string figure;   // highestDb as the texts write it ("40")
  std::string meaning;  // what the figure is, and why it is no safe setting: one or more sentences
};

// "Open-Loop" or "Low-Gain".
const char* TripName(TripKind trip);

// The bound of `first` for `trip`. A drive further below full than the checks count (they read at
// most kMostCompressionDb) is said as it stands, with the figure the checks read.
TripPointBound TripPointBoundOf(TripKind trip, const FirstDrive& first);

// The box of a trip point held at the bound: "The <trip> trip point of <was> Db. is held at
// <figure> Db. " and the bound's meaning.
std::string TripPointHeldText(TripKind trip, const std::string& was, const TripPointBound& bound);

}  // namespace qor8
