#pragma once
// The calibration file "Qor8Cal.Dat" that the three controllers share: 64 factors, one a line,
// entries 1-16 the sine controller's, 17-32 the random controller's, 33-48 the shock
// controller's, 49-64 nobody's. Each controller uses and writes only its own block; everything
// else goes back to the file as it stands there.

#include "common/dialogs.h"
#include "common/settings.h"

namespace qor8 {

inline constexpr const char* kCalibrationFileName = "Qor8Cal.Dat";

// First entry of each controller's block of 16.
inline constexpr int kSineCalibrationBlock = 1;
inline constexpr int kRandomCalibrationBlock = 17;
inline constexpr int kShockCalibrationBlock = 33;
inline constexpr int kCalibrationBlockSize = 16;

// The factors a channel's calibration prompt accepts.
inline constexpr float kLowestCalibrationFactor = 0.75f;
inline constexpr float kHighestCalibrationFactor = 1.25f;

// Reads the 64 factors from "Qor8Cal.Dat" in the working folder. The factors of this
// controller's block (entries `block` to `block` + 15), the only ones it uses: a 0 becomes 1 and
// a factor is held within what the prompt accepts. Every other entry is taken as read (its
// number, where a Single holds it) and refuses nothing. The file is taken whole or not at all:
// - a failed open shows the Retry/Cancel box titled "Error Loading Calibration Factors File
//   (Qor8Cal.Dat)", CR LF, " Error # n Occured", naming the file and what Cancel leaves;
// - a file of fewer than 64 entries, an own factor that holds no number, is negative or is
//   beyond a Single (or not 0 but too small for one), and a line that holds two of the entries
//   up to the one after this block's last (a decimal comma, "0,95": every later entry, this
//   block's too, would be read one place on) are refused in one OK box naming the file, the
//   entry or line and what it holds; reading it again would give the same. A line further on
//   that holds several entries moves only other programs' entries and refuses nothing.
// Whatever refuses the file, every entry keeps its value.
void LoadCalibrationFactors(CalibrationArray& factors, int block, Dialogs& dialogs);

// Writes the file back with this controller's block (entries `block` to `block` + 15) from
// `factors` and every other byte as the file holds it now: another controller's entries with
// their blanks and tabs, however long, and anything after the 64th entry, so nothing of another
// program is lost or altered. Entries the file lacks (or all, where it cannot be read or holds
// no numbers) are written from `factors`, a line each. The file is replaced only when it is
// completely written. A failure shows the Retry/Cancel box titled "Error # n Occured", and so
// does a file whose line holds two entries where the load refuses it (13): this block would be
// written over other entries. Returns true when the file was written.
bool SaveCalibrationFactors(const CalibrationArray& factors, int block, Dialogs& dialogs);

}  // namespace qor8
