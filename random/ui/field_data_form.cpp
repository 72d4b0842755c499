/*
 * Connects the field-data form's controls to the profile state and the import and record commands.
 * Browsing only stores a file name and shows its tail; the import buttons later read the stored
 * name, not the label. Both browse buttons share one routine that differs in dialog, name and
 * label.
 */
#include "random/ui/field_data_form.h"

#include "common/checked.h"
#include "common/equalization_curve.h"
#include "common/file_command_dialogs.h"
#include "common/number_format.h"
#include "common/step_runner.h"
#include "random/engine/field_data.h"
#include "random/ui/file_commands.h"

namespace qor8 {
namespace {

constexpr std::size_t kLabelTail = 24;

void Browse(RandomContext& ctx, const FileDialogSpec& dialog, std::string& name, const char* label) {
  ChosenFileName chosen(name);
  RunStep(ctx.dialogs, [&](Step& step) {
    ShowFileDialog(step, ctx.dialogs, dialog, chosen);
    // Leaving here, before Keep, lets both the stored name and the label stand as they were.
    if (IsCancelledName(chosen.name(), dialog.pattern)) return;
    // Must precede the caption, which is cut from the stored name and would otherwise show the old
    // one.
    chosen.Keep();
    ctx.forms.SetCaption(label, NameTail(name));
  });
}

}  // namespace

std::string NameTail(const std::string& name) {
  // For example, "/a/rather/long/folder/name/Qor80001.Bin" is shown as "folder/name/Qor80001.Bin".
  return name.size() <= kLabelTail ? name : name.substr(name.size() - kLabelTail);
}

void FieldDataFormLoad(RandomContext& ctx) {
  ctx.forms.SetValue("ListFormat", 0);
  ctx.forms.SetText("TxtRate", GeneralText(ctx.board.SampleRate));
  ctx.forms.SetText("TxtChannels", "1");
  ctx.forms.SetText("TxtDuration", "4");
}

void BrowseSourceClick(RandomContext& ctx) {
  Browse(ctx,
         {FileDialogKind::Open, "Qor-8 Open Field Data File",
          "All Field Data (Qor8****.Bin)|Qor8****.Bin|All Files (*.*)|*.*", kSourcePattern},
         ctx.state.profile.FieldDataSourceName, "LblSourceFile");
}

void BrowseEqualClick(RandomContext& ctx) {
  Browse(ctx,
         {FileDialogKind::Open, kEqualizationOpenTitle, kEqualizationFilter,
          kEqualizationPattern},
         ctx.state.profile.EqualFileName, "LblEqualFile");
}

void ImportEqualClick(RandomContext& ctx) { LoadEqualizationFile(ctx, ctx.state.profile.EqualFileName); }

void ImportSourceClick(RandomContext& ctx) {
  // Stored before the import so that it runs with the rate now in the box.
  ctx.state.profile.FieldDataRate = CSng(LeadingNumber(ctx.forms.Text("TxtRate")));
  ImportFieldDataSource(ctx);
}

void StartRecordClick(RandomContext& ctx) { RecordFieldData(ctx); }

}  // namespace qor8
