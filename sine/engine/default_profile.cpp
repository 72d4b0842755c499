#include "sine/engine/default_profile.h"

#include "common/default_profile.h"

namespace qor8 {

ProfileRecordView SineProfileRecord(SineContext& ctx) {
  SineProfile& p = ctx.state.profile;
  return ProfileRecordView{ctx.Params,
                           {&p.BreakpointFreq, &p.BreakpointKind, &p.BreakpointLevel, &p.BreakpointAbortDb,
                            &p.BreakpointExtra},
                           p.BreakpointComment,
                           p.TestTitle,
                           p.AccelModel,
                           p.AccelSerial,
                           p.SubTitle1,
                           p.SubTitle2};
}

void LoadDefaultProfile(SineContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kSineDefaultProfileName, SineProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
}

}  // namespace qor8
