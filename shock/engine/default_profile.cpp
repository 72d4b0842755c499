#include "shock/engine/default_profile.h"

#include "common/default_profile.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

namespace qor8 {

// No change of units rides with the view: every item the shock controller converts (the pulse
// amplitude and the system limits) is a setting row before the units row, which a loaded file holds.
ProfileRecordView ShockProfileRecord(ShockContext& ctx) {
  ShockProfile& p = ctx.state.profile;
  ProfileRecordView view{ctx.Params,
                         ShockSettings(),
                         {&p.Columns[0], &p.Columns[1], &p.Columns[2], &p.Columns[3], &p.Columns[4]},
                         p.Comments,
                         p.TestTitle,
                         p.AccelModel,
                         p.AccelSerial,
                         p.SubTitle1,
                         p.SubTitle2};
  view.holdRelated = HoldSampleRateToThePulse;
  return view;
}

void LoadDefaultProfile(ShockContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kShockDefaultProfileName, ShockProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
  HoldShockSettingsInRange(ctx.Params);  // the settings in force, the file's or the built-in ones
}

}  // namespace qor8
