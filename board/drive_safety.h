#pragma once
// The drive rules the three controllers keep, in one place:
// - a failure's box appears with the drive at 0: the board's error box runs the program's
//   BoardErrorGuard first, and each program's own failure boxes take the drive off the same way;
// - a pass, tick or pulse whose measurement failed moves no drive, and failures in a row stop
//   the test (MeasurementFailed below);
// - no test starts and no pulse fires while a box or dialog is open (StartHeldByBox below): the
//   timers go on firing inside a modal box, so a start there would run behind it unsupervised. A
//   stop or an abort acts at once, box or not.

#include <cstdint>

#include "common/dialogs.h"

namespace qor8 {

// Failed measurements in a row that stop a continuous test (a random tick, a sine pass). A
// shock pulse is one measurement: its first failure ends the sequence.
inline constexpr int kFailedMeasurementsToStop = 2;
inline constexpr int kFailedPulsesToStop = 1;

// Notes a measurement that failed; `failures` counts those in a row and lives with the run
// state. True when this one must stop the test. The caller makes no servo step on it either way.
inline bool MeasurementFailed(std::int16_t& failures, int limit = kFailedMeasurementsToStop) {
  if (failures < limit) ++failures;
  return failures >= limit;
}

// Notes a measurement that succeeded: the run of failures is over.
inline void MeasurementSucceeded(std::int16_t& failures) { failures = 0; }

// True while a command that starts a test, a servo or a pulse must wait: a box or dialog is open.
inline bool StartHeldByBox(const Dialogs& dialogs) { return dialogs.BoxOpen(); }

}  // namespace qor8
