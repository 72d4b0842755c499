#include "random/engine/default_profile.h"

#include "common/default_profile.h"

namespace qor8 {

ProfileRecordView RandomProfileRecord(RandomContext& ctx) {
  ProfileAndFiles& p = ctx.state.profile;
  return ProfileRecordView{ctx.Params,
                           {&p.BreakpointFreq, &p.BreakpointKind, &p.BreakpointLevel, &p.BreakpointAbortDb,
                            &p.BreakpointExtra},
                           p.BreakpointComment,
                           p.TestTitle,
                           p.AccelModel,
                           p.AccelSerial,
                           p.SubTitle1,
                           p.SubTitle2,
                           &ctx.state.tones.RorTable.cells(),
                           &ctx.state.tones.SorTable.cells()};
}

void LoadDefaultProfile(RandomContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kDefaultProfileName, RandomProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
}

}  // namespace qor8
