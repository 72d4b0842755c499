#include "common/equalization_curve.h"

#include <algorithm>
#include <cmath>

#include "common/not_loaded.h"
#include "common/run_time_error.h"

namespace qor8 {

std::vector<float> ReadEqualizationValues(const std::string& path) {
  SeqReader reader(path);
  std::vector<float> values;
  while (reader.HasData()) {
    const SeqReader::NumberItem item = reader.ReadNumberItem();
    if (std::isnan(item.value)) {
      const MissingNumber missing{"value " + std::to_string(values.size() + 1), item.text};
      throw RunTimeError(kErrTypeMismatch, MissingNumberText(path, missing, kEqualizationKeptText));
    }
    const float value = item.value;
    if (!std::isfinite(value)) Raise(kErrOverflow);
    if (value < 0) Raise(kErrInvalidCall);
    values.push_back(value);
  }
  return values;
}

std::size_t LoadEqualizationCurve(const std::string& path, VarArray<float>& drive, int count,
                                  float ceiling) {
  const std::vector<float> values = ReadEqualizationValues(path);
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  // A short curve changes nothing: the control passes go on behind its box on the curve in force.
  if (values.size() < wanted) Raise(kErrPastEnd);
  for (std::size_t i = 0; i < wanted; ++i) {
    drive(static_cast<int>(i)) = std::min(values[i], ceiling);
  }
  return values.size();
}

void WriteEqualizationCurve(SeqWriter& out, const VarArray<float>& drive, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(drive(i))) Raise(kErrOverflow);
  }
  for (int i = 0; i < count; ++i) out.WriteLine(drive(i));
}

}  // namespace qor8
