#pragma once
// frmRecord, "Import / Record Field Data": the handlers of the field-data form over the
// Forms port (the form's controls carry their own names: TxtRate, TxtChannels, ListFormat,
// TxtDuration, TxtMaxG, LblSourceFile, LblEqualFile, Check1, cmdStartRec, CmdET).

#include <string>

#include "random/engine/random_context.h"

namespace qor8 {

inline constexpr const char* kSourcePattern = "Qor8****.Bin";

// Load: the format list on its first entry, the rate from `SampleRate`, 1 channel, 4 s.
void FieldDataFormLoad(RandomContext& ctx);
// The two BROWSE buttons: the open dialog; unless cancelled (or the pattern left in the box) the
// name goes to `FieldDataSourceName` or `EqualFileName` and the label shows its last 24
// characters.
void BrowseSourceClick(RandomContext& ctx);
void BrowseEqualClick(RandomContext& ctx);
// "IMPORT EQUAL CURVE": the curve file named by `EqualFileName` into `DriveSpectrum`.
void ImportEqualClick(RandomContext& ctx);
// "IMPORT SOURCE FILE": the rate from `TxtRate`, then the import.
void ImportSourceClick(RandomContext& ctx);
// "START RECORDING".
void StartRecordClick(RandomContext& ctx);

// The last 24 characters of a name (the whole name when shorter).
std::string NameTail(const std::string& name);

}  // namespace qor8
