/*
 * Loads a profile into a private copy of the program's record and copies it back only when the
 * file has been read and not refused. ProfileStaging holds that copy and lends it out as a view,
 * so the readers fill it as they would the live record. Between reading and commit, items the file
 * lacked are converted to its units and related settings are held. Boxes about an early end or
 * changed settings come after the commit.
 */
#include "common/profile_load.h"

#include "common/number_format.h"
#include "common/seq_file.h"

namespace qor8 {

ProfileStaging::ProfileStaging(const ProfileRecordView& live)
    : params_(live.Params),
      settings_(live.settings),
      comments_(live.comments),
      title_(live.TestTitle),
      model_(live.AccelModel),
      serial_(live.AccelSerial),
      sub1_(live.SubTitle1),
      sub2_(live.SubTitle2),
      convertUnits_(live.convertUnits) {
  // The columns and tone tables are copied by value, so nothing read into the staging reaches the
  // program's arrays. A table the program lacks stays null here too.
  for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c] = *live.columns[c];
  if (live.RorTable != nullptr) ror_ = std::make_unique<ToneCells>(*live.RorTable);
  if (live.SorTable != nullptr) sor_ = std::make_unique<ToneCells>(*live.SorTable);
}

// The view points into this object, so it must not outlive the staging or be used after the
// staging is moved.
ProfileRecordView ProfileStaging::View() {
  return ProfileRecordView{params_,
                           settings_,
                           {&columns_[0], &columns_[1], &columns_[2], &columns_[3], &columns_[4]},
                           comments_,
                           title_,
                           model_,
                           serial_,
                           sub1_,
                           sub2_,
                           ror_.get(),
                           sor_.get(),
                           convertUnits_};
}

void ProfileStaging::CommitTo(const ProfileRecordView& live) const {
  live.Params = params_;
  // Values are copied into the program's own arrays, whose addresses stay the same for whoever
  // else holds them.
  for (std::size_t c = 0; c < columns_.size(); ++c) *live.columns[c] = columns_[c];
  live.comments = comments_;
  live.TestTitle = title_;
  live.AccelModel = model_;
  live.AccelSerial = serial_;
  live.SubTitle1 = sub1_;
  live.SubTitle2 = sub2_;
  if (live.RorTable != nullptr && ror_) *live.RorTable = *ror_;
  if (live.SorTable != nullptr && sor_) *live.SorTable = *sor_;
}

std::string SettingsNotAsWrittenText(const std::string& file, std::span<const SettingDescriptor> table,
                                     const std::vector<SettingNotAsWritten>& rows) {
  std::string text = file + " was loaded, but these settings were not taken as written:";
  int listed = 0;
  for (const SettingNotAsWritten& row : rows) {
    // The cap keeps the box to a readable size; the rows left over are only counted below. Were
    // the limit 10, 12 rows would end with "... and 2 more rows."
    if (listed == kSettingsListedAtMost) break;
    const SettingDescriptor* d = SettingOf(table, row.row);
    text += "\r\nRow " + std::to_string(row.row) + " (" + (d != nullptr ? d->meaning : "no setting of this program") +
            "): the file holds \"" + ItemAsQuoted(row.written) + "\"; " + GeneralText(row.taken) + " was taken" +
            (row.how.empty() ? "" : ", " + row.how) + ".";
    ++listed;
  }
  const auto more = rows.size() - static_cast<std::size_t>(listed);
  if (more > 0) text += "\r\n... and " + std::to_string(more) + " more rows.";
  return text;
}

namespace {

// The items `report` says the file did not give keep the meaning they have in `live`: when the
// file's units differ from those in force, they take the values the program's change of units
// gives them in the file's units.
void KeepMeaningInFileUnits(const ProfileRecordView& live, const ProfileRecordView& read,
                            const ProfileReadReport& report) {
  const float from = live.Params(kProfileUnitsRow);
  const float to = read.Params(kProfileUnitsRow);
  // The staging began as a copy of live, so a file that ended before its units row still shows the
  // old units here and nothing is converted.
  if (live.convertUnits == nullptr || from == to) return;
  ProfileStaging converted(live);
  // A second copy, because the conversion rewrites the record it is given and live must stay
  // untouched until the commit.
  const ProfileRecordView kept = converted.View();
  live.convertUnits(kept, static_cast<int>(from), static_cast<int>(to));
  for (int row = 0; row <= kProfileRows; ++row) {
    // With rowsRead at 40, rows 1 to 40 keep the file's values, while row 0 and rows 41 onward
    // take the converted ones.
    if (row >= 1 && row <= report.rowsRead) continue;
    read.Params(row) = kept.Params(row);
    for (std::size_t c = 0; c < read.columns.size(); ++c) (*read.columns[c])(row) = (*kept.columns[c])(row);
  }
  const std::array<ToneCells*, 2> readTables{read.RorTable, read.SorTable};
  const std::array<ToneCells*, 2> keptTables{kept.RorTable, kept.SorTable};
  for (std::size_t t = 0; t < readTables.size(); ++t) {
    if (readTables[t] == nullptr) continue;
    BoundedArray<bool, ToneCells::kLower, ToneCells::kUpper> given{};  // the cells the file gave
    for (int n = 0; n < report.toneValuesRead[t]; ++n) {
      // The values come tone by tone: n = 0 is field 0 of tone 1, and n = kProfileToneFields is
      // field 0 of tone 2.
      given(ToneCell(n % kProfileToneFields, n / kProfileToneFields + 1)) = true;
    }
    for (int k = ToneCells::kLower; k <= ToneCells::kUpper; ++k) {
      // Going over the whole table also covers cells that no value in the file maps to.
      if (!given(k)) (*readTables[t])(k) = (*keptTables[t])(k);
    }
  }
}

}  // namespace

bool LoadProfileFile(Dialogs& dialogs, const std::string& path, const ProfileRecordView& live,
                     const ProfileLoadSetup& setup) {
  ProfileStaging staging(live);
  ProfileRecordView view = staging.View();
  // This writes to the staged title, so the program's own title survives a failed load.
  if (setup.startTitle != nullptr) view.TestTitle = *setup.startTitle;
  const StepBoxTitle errorBox = WithCancelNote(setup.errorBox, path, setup.kept);
  ProfileReadReport report;
  const bool read = RunStep(
      dialogs,
      [&](Step& step) {
        // Row 0 is not part of a profile: it is never read and keeps its value.
        SeqReader reader;
        step([&] { reader.Open(path); });
        // Only the open may pass when tried again: what the file holds is refused in a box of its own.
        if (reader.HasData() && !reader.HoldsNumberData()) {
          // An empty file does not come here but goes on to the record reader. The refusal leaves
          // the step without an error and is shown after RunStep.
          report.refused = NoNumberDataReason("profile");
          return;
        }
        report = setup.layout == ProfileLayout::kLegacy ? ReadLegacyProfileRecord(reader, view, step)
                                                       : ReadProfileRecord(reader, view, step);
      },
      errorBox);
  // Up to the commit every early return just drops the staging, and live is as it was.
  if (!read) return false;
  if (report.refused) {
    ShowNotLoaded(dialogs, NotLoadedText(path, *report.refused, setup.kept), setup.noticeTitle);
    return false;
  }
  // Must come before the commit: it compares the units in live with those of the file, and after
  // the commit the two would be equal and nothing would be converted.
  KeepMeaningInFileUnits(live, view, report);
  // Runs on the completed record, kept items included, and before the box below shows
  // report.settings.
  if (live.holdRelated != nullptr) live.holdRelated(view.Params, report.settings);
  // Last point at which the new settings can be compared with those still in force in live.
  if (setup.beforeCommit) setup.beforeCommit(view.Params);
  staging.CommitTo(live);
  if (setup.apply) setup.apply();
  if (report.endsEarly) {
    dialogs.MessageBox(path + " was loaded, but " + *report.endsEarly, kProfileEndsEarlyTitle, Buttons::Ok,
                       Icon::Warning);
  }
  if (!report.settings.empty()) {
    dialogs.MessageBox(SettingsNotAsWrittenText(path, live.settings, report.settings), kSettingsNotAsWrittenTitle,
                       Buttons::Ok, Icon::Warning);
  }
  return true;
}

}  // namespace qor8
