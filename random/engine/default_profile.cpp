/*
 * Gathers the random controller's profile items, both tone tables, the unit conversion and a
 * held-pass hook into one view, and loads the default profile file through it.
 */
#include "random/engine/default_profile.h"

#include "common/default_profile.h"
#include "random/engine/random_settings.h"
#include "random/engine/units_conversion.h"
#include "random/engine/update_tick.h"

namespace qor8 {

ProfileRecordView RandomProfileRecord(RandomContext& ctx) {
  ProfileRecordView view = ProfileRecordOf(ctx.Params, RandomSettings(), ctx.state.profile);
  // These pointers lead into `ctx`, so the view must not outlive it.
  view.RorTable = &ctx.state.tones.RorTable.cells();
  view.SorTable = &ctx.state.tones.SorTable.cells();
  view.convertUnits = ConvertUnits;
  view.holdRelated = NoteUpdatePassHeld;
  return view;
}

void LoadDefaultProfile(RandomContext& ctx) {
  LoadDefaultProfileFile(ctx.dialogs, ctx.forms, kDefaultProfileName, RandomProfileRecord(ctx),
                         ctx.state.profile.ProfileFileName);
}

}  // namespace qor8
