/*
 * Binds the sine context's settings and profile to the shared profile-file loader, then holds the
 * settings in range whether or not a file was taken.
 */
#include "sine/engine/default_profile.h"

#include "common/default_profile.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/units_conversion.h"

namespace qor8 {

ProfileRecordView SineProfileRecord(SineContext& ctx) {
  ProfileRecordView view = ProfileRecordOf(ctx.Params, SineSettings(), ctx.state.profile);
  // The caller gets the sine unit conversion with the view.
  view.convertUnits = ConvertSineUnits;
  return view;
}

void LoadDefaultProfile(SineContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kSineDefaultProfileName, SineProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
  HoldSineSettingsInRange(ctx.Params);  // the settings in force, the file's or the built-in ones
}

}  // namespace qor8
