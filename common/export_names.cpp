/*
 * Writes six lines in fixed order, four names and then the date and time, which come from two
 * separate clock readings.
 */
#include "common/export_names.h"

#include "common/time_text.h"

namespace qor8 {

void WriteExportNames(SeqWriter& out, const ExportNames& names, const Clock& clock) {
  out.WriteLine(names.profileFileName);
  out.WriteLine(names.testTitle);
  out.WriteLine(names.accelModel);
  out.WriteLine(names.accelSerial);
  out.WriteLine(DateText(clock.Today()));
  out.WriteLine(TimeOfDayText(clock.SecondsSinceMidnight()));
}

}  // namespace qor8
