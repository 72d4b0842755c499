#include "random/engine/default_profile.h"

#include "common/seq_file.h"
#include "common/step_runner.h"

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
  SeqReader reader;
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        step([&] {
          reader.Open(kDefaultProfileName);
          reader.RequireNumberData();
        });
        ReadProfileRecord(reader, RandomProfileRecord(ctx), step);
        step([&] { reader.Close(); });
        ctx.state.profile.ProfileFileName = std::string("     \\") + kDefaultProfileName;
        ctx.forms.SetCaption("lblTestTitle", ctx.state.profile.TestTitle);
      },
      LoaderTitlePrefix("Error Loading Default Profile (QorFileR.000)"));
}

}  // namespace qor8
