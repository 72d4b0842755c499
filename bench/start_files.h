#pragma once
// The writers of bench/start_files: each program's default profile, the built-in one or its
// worst case (see start_files.cpp), one a file of its own (the programs' setting names clash).

#include "common/calibration_file.h"
#include "common/profile_record.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8::bench {

// The profile of `view` written to `name` in the working folder; false when it was not.
bool WriteStartProfile(const char* name, const ProfileRecordView& view, ScriptedDialogs& dialogs);
// Every worst case: nothing printed, saved or exported at the end of a test.
void NoEndFiles(ParamsArray& p);

bool WriteRandomStartProfile(bool worst, ScriptedDialogs& dialogs, CalibrationArray& factors);
bool WriteShockStartProfile(bool worst, ScriptedDialogs& dialogs);
bool WriteSineStartProfile(bool worst, ScriptedDialogs& dialogs);

}  // namespace qor8::bench
