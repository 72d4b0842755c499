#include "sine/engine/default_profile.h"

#include "common/default_profile.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

ProfileRecordView SineProfileRecord(SineContext& ctx) { return ProfileRecordOf(ctx.Params, SineSettings(), ctx.state.profile); }

void LoadDefaultProfile(SineContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kSineDefaultProfileName, SineProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
  HoldSineSettingsInRange(ctx.Params);  // what the file gave, also when the load was cut short
}

}  // namespace qor8
