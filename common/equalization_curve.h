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
// What a curve that is not loaded leaves in force.
inline constexpr const char* kEqualizationKeptText = "The drive spectrum stays as it was.";
inline constexpr const char* kEqualizationFilter =
    "All Equalizations (Qor8Equal.*)|Qor8Equal.*|All Files (*.*)|*.*";

// Every value of a curve file. A value that is not finite (6 "Overflow") or negative (5
// "Invalid procedure call or argument") refuses the whole file, and so does an item that holds
// no number (13, the text naming the file and the value). Missing file 53, bad name 52.
std::vector<float> ReadEqualizationValues(const std::string& path);

// Loads a curve into `drive`(0) to `drive`(count - 1), each value capped at `ceiling`.
// A refused file stores nothing, and neither does a file with fewer values, which raises 62
// "Input past end of file"; the values past `count` of a longer file are not used.
// Returns the number of values the file holds.
std::size_t LoadEqualizationCurve(const std::string& path, VarArray<float>& drive, int count,
                                  float ceiling);

// Writes `drive`(0) to `drive`(count - 1), one value per line, to the writer (not committed).
void WriteEqualizationCurve(SeqWriter& out, const VarArray<float>& drive, int count);

}  // namespace qor8
