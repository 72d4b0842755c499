#pragma once
// The profile file of the three controllers and the older 64-row layout that is only read.
//
// Profile: 200 rows of seven items (the setting of that index, five numeric columns, a
// comment), then five texts (test title, accelerometer model and serial number, two
// sub-titles) and, in the random controller, the two tone tables of 170 values each (tones 1
// to 10 outer, fields 0 to 16 inner, element field x 11 + tone). Row 0 is never in the file.
// Older layout: 64 rows, then title, model and serial.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/bounded_array.h"
#include "common/not_loaded.h"
#include "common/seq_file.h"
#include "common/settings.h"
#include "common/step_runner.h"

namespace qor8 {

using ProfileValues = BoundedArray<float, 0, 200>;
using ProfileTexts = BoundedArray<std::string, 0, 200>;
// A tone table in storage order: 11 tones (0 to 10) x 17 fields, field f of tone t at f x 11 + t.
using ToneCells = BoundedArray<float, 0, 186>;

inline constexpr int kProfileRows = 200;
inline constexpr int kLegacyProfileRows = 64;
inline constexpr int kProfileTones = 10;
inline constexpr int kProfileToneFields = 17;
// The setting row that says the units (0 English, 1 Metric, 2 Hybrid) in which the rows before and
// after it and the tone tables are written, in the three controllers. No later row changes how
// an earlier one reads.
inline constexpr int kProfileUnitsRow = 22;

// The cell of tone `tone`, field `field` in storage order.
inline constexpr int ToneCell(int field, int tone) { return field * 11 + tone; }

struct ProfileRecordView;
// A program's change of units over a profile's items, from units `from` to `to`: what its System
// menu converts of the profile (levels, limits, tone levels), frequencies left as they are.
using ProfileUnitsChange = void (*)(const ProfileRecordView& profile, int from, int to);

// A program's hold of the settings whose range depends on others (a rate on the loop's pace):
// applied to the settings read, as a whole, it holds each and names those taken otherwise.
struct SettingNotAsWritten;
using RelatedSettingsHold = void (*)(ParamsArray& params, std::vector<SettingNotAsWritten>& taken);

// Where a program keeps the items of its profile. The tone tables are null in the shock and
// sine controllers, whose files end after the texts.
struct ProfileRecordView {
  ParamsArray& Params;
  // The program's settings table: each row read from a file is held by it (SettingAsLoaded)
  // before anything reads the setting. Empty: every row as it reads, 0 for no number.
  std::span<const SettingDescriptor> settings;
  std::array<ProfileValues*, 5> columns;
  ProfileTexts& comments;
  std::string& TestTitle;
  std::string& AccelModel;
  std::string& AccelSerial;
  std::string& SubTitle1;
  std::string& SubTitle2;
  ToneCells* RorTable = nullptr;
  ToneCells* SorTable = nullptr;
  // Null where no item the program converts lies after the units row.
  ProfileUnitsChange convertUnits = nullptr;
  // Null where no setting's range depends on another.
  RelatedSettingsHold holdRelated = nullptr;
};

// The view of a profile kept in members of the record's own names (BreakpointFreq ...
// BreakpointComment, TestTitle ... SubTitle2), without tone tables.
template <class Profile>
ProfileRecordView ProfileRecordOf(ParamsArray& params, std::span<const SettingDescriptor> settings, Profile& p) {
  return ProfileRecordView{params,
                           settings,
                           {&p.BreakpointFreq, &p.BreakpointKind, &p.BreakpointLevel, &p.BreakpointAbortDb,
                            &p.BreakpointExtra},
                           p.BreakpointComment,
                           p.TestTitle,
                           p.AccelModel,
                           p.AccelSerial,
                           p.SubTitle1,
                           p.SubTitle2};
}

// What a read found besides the values. The read is refused at the first place where the file
// does not hold what the layout puts there, and a load then takes nothing of it: a file that
// ends before its units row (its rows would read in the units in force), a row that is
// missing before the file's end, empty or holds other than its seven items on its line (in the
// older layout: fewer than its 448 row items, a text where a row's number is due, a number
// where its comment is due: a decimal comma, "0,5", makes an item too many, or more items after
// the rows than its three texts), a number
// the profile is drawn from (any of the five numeric items of a row and every tone-table value:
// the programs write them all as numbers) that holds none, any number out of range (beyond a
// Single, or not 0 but too small for one), a text line or tone-table line that holds other than
// its one item, a text whose closing quote is not on the line where it begins. `refused` says
// where and what ("row 3 holds 8 items where 7 are due ("...")."). `endsEarly` says where a file
// ends that stops after a whole row before row 200, inside a tone table after a whole value, or
// (older layout) before its serial number, and what keeps its value ("the file ends after row 100: rows 101 to 200, the texts and the tone
// tables keep the values in force."): such a file loads what it holds. The settings a row gave
// otherwise than written (see LoadedSetting) are listed in row order.
struct SettingNotAsWritten {
  int row;
  std::string written;  // the item as the file holds it
  float taken;
  std::string how;      // how the value taken runs, where it runs otherwise than it reads; or empty
};

// A setting that a program's RelatedSettingsHold took as `value` where the file held `asRead`:
// the row's entry (the file's item as written) updated, or one added. `how` says how a value
// runs where it is kept but runs otherwise than it reads (a rate held to a pace).
void NoteSettingTaken(std::vector<SettingNotAsWritten>& taken, int row, float asRead, float value,
                      std::string how = {});

struct ProfileReadReport {
  std::optional<std::string> refused;
  std::optional<std::string> endsEarly;
  std::vector<SettingNotAsWritten> settings;
  // What the file gave: rows 1 to `rowsRead` and, of each tone table (random-on-random, then
  // sine-on-random), its first values in file order; every other item kept its value.
  int rowsRead = 0;
  std::array<int, 2> toneValuesRead{};
};

// Reads a profile line by line, each read a guarded statement of `step`. Rows 1 to 22 must be in
// the file; the file may end after any later whole row, after any of the texts, or after any value of a
// tone table, and the items it does not hold then keep their values (said in `endsEarly` when
// the file ends amid the rows or a tone table). Each row's setting is held by the view's
// settings table as it is read.
ProfileReadReport ReadProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step);

// Reads the older layout as a stream of items (a line end and a comma separate alike, so a row
// may stand over several lines): the 64 rows must all be there, then the title, model and
// serial, each only while the file has data left (said in `endsEarly` when the file ends first).
// A row whose line ends in a comma where its comment is due has an empty comment; a text after
// it (its comment wrapped onto the next line) refuses the file, naming that row. A text written
// without quotes that another item without quotes follows on its line refuses the file, naming
// its line, whatever follows: the comma between them may be the text's own ("RUN 5, TABLE A"
// reads as two, every text after it one place on). So does an item after the serial. A text
// without quotes that ends its line, or stands behind a quoted one ("\"RUN 5\", TABLE A"),
// reads whole where it lies.
ProfileReadReport ReadLegacyProfileRecord(SeqReader& in, const ProfileRecordView& view, Step& step);

// Writes a profile, one guarded statement a line. A line is checked before any of its items
// is written, so a value that cannot be written (NaN or infinity: 6) leaves no partial line
// and Retry writes the whole line again. A double quote in a text is written as a single quote.
void WriteProfileRecord(SeqWriter& out, const ProfileRecordView& view, Step& step);

}  // namespace qor8
