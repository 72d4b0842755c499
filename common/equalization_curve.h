#pragma once
// The equalization curve file "Qor8Equal.*": one drive value per line (analysis lines 0 to
// N - 1), no header. One reader and one writer for the File menu, the field-data form and
// the reference builder under field-data replication.

#include <cstddef>
#include <string>
#include <vector>

#include "common/bounded_array.h"
#include "common/seq_file.h"

namespace qor8 {

inline constexpr const char* kEqualizationPattern = "Qor8Equal.*";
// The title of the open dialog and of the box that refuses a curve.
inline constexpr const char* kEqualizationOpenTitle = "Qor-8 Open Equalization Curve";
// What a curve that is not loaded leaves in force.
inline constexpr const char* kEqualizationKeptText = "The drive spectrum stays as it was.";
inline constexpr const char* kEqualizationFilter =
    "All Equalizations (Qor8Equal.*)|Qor8Equal.*|All Files (*.*)|*.*";

// A curve file as read: every value, or the text of the box that refuses the whole file
// (empty when the file is taken).
struct EqualizationValues {
  std::vector<float> values;
  std::string refusal;
};

// Opens the file (missing 53, bad name 52, not permitted 70 ...: those raise, and may pass on a
// retry) and reads every value. A value that holds no number, one beyond the single range or
// negative, an empty line and a line of more than one value refuse the whole file: the refusal
// names the file, the value or line and what stays in force. Reading the file again cannot
// change that.
EqualizationValues ReadEqualizationValues(const std::string& path);

// A curve load: the number of values the file holds, or the refusal (see above).
struct EqualizationLoad {
  std::size_t values = 0;
  std::string refusal;
};

// Loads a curve into `drive`(0) to `drive`(count - 1), each value capped at `ceiling`, whole or
// not at all: a refused file, and one with fewer than `count` values, store nothing; the values
// past `count` of a longer file are not used. Open failures raise.
EqualizationLoad LoadEqualizationCurve(const std::string& path, VarArray<float>& drive, int count, float ceiling);

// Writes `drive`(0) to `drive`(count - 1), one value per line, to the writer (not committed).
void WriteEqualizationCurve(SeqWriter& out, const VarArray<float>& drive, int count);

}  // namespace qor8
