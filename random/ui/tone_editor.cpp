/*
 * Moves the ten tones of a random-on-random or sine-on-random set-up between their table and a
 * grid of text cells. The form argument picks the columns, texts, table, D.O.F. and running flag,
 * so the same functions serve both forms. LoadToneGrid writes the values as text, and
 * UpdateToneTable reads the cells back. The update checks the ten tones and the D.O.F. before it
 * writes anything, so a refused entry leaves the table as it was. An accepted one ends with a new
 * set-up of the control and a redrawn plot.
 */
#include "random/ui/tone_editor.h"

#include <array>
#include <cmath>
#include <optional>

#include "common/checked.h"
#include "common/number_format.h"
#include "random/engine/profile_validation.h"
#include "random/engine/startup.h"

namespace qor8 {
namespace {

constexpr int kTones = 10;
constexpr int kDirectionField = 6;
constexpr int kTypeField = 7;
constexpr int kPresentDirectionField = 14;
constexpr float kMaxDof = 32767;

// Each entry holds the heading, the table field, the unit and whether the cell is read back. Field
// -1 is the tone number, which is not in the table. Columns need not follow the field order:
// BANDWIDTH, field 4, stands before ASD LEVEL, field 3.
const std::vector<ToneColumn> kRorColumns{
    {" POINT #", -1, "  UNITS", false},      {" FREQ.-LL.", 1, " HERTZ", true},
    {" FREQ.-UL.", 2, " HERTZ", true},       {"BANDWIDTH", 4, " PERCENT", true},
    {" ASD LEVEL", 3, " G^2/HZ.", true},     {" SLOPE", 16, " DB/OCT.", true},
    {" ABORT-DB.", 5, " DB.", true},         {" SW. DIR", 6, " UP/DOWN", true},
    {" SW. TYPE", 7, " TYPE", true},         {" SW. RATE", 8, " OCT,SEC/M", true},
    {" # SWEEPS", 9, "  #", true},           {" CUR. FREQ", 13, " HERTZ", false},
    {" CUR. DIR ", 14, " UP/DOWN", false},   {" CUR. # ", 15, "  #", false}};

// The sine form has no column for field 4, so an update writes that field back as it was.
const std::vector<ToneColumn> kSorColumns{
    {" POINT #", -1, "  UNITS", false},      {" FREQ.-LL.", 1, " HERTZ", true},
    {" FREQ.-UL.", 2, " HERTZ", true},       {" G LEVEL", 3, " G-PEAK", true},
    {" SLOPE", 16, " DB/OCT.", true},        {" ABORT-DB.", 5, " DB.", true},
    {" SW. DIR", 6, " UP/DOWN", true},       {" SW. TYPE", 7, " TYPE", true},
    {" SW. RATE", 8, " OCT/M", true},        {" # SWEEPS", 9, "  UNITS", true},
    {" CUR. FREQ", 13, " HERTZ", false},     {" CUR. DIR ", 14, " UP/DOWN", false},
    {" CUR. # ", 15, "  # ", false}};

const ToneFormText kRorText{"frmROR", "Random-On-Random Tones", "CmdRORRun", " ENABLE SWEEP ",
                            "CmdRORHold", "  D.O.F"};
const ToneFormText kSorText{"frmSOR", "Sine-On-Random Setup", "CmdSORRun", "ENABLE SWEEP",
                            "CmdSORHold", "D.O.F."};

// The three word fields show their first word only for exactly 1; any other value reads as DOWN or
// LINEAR. The words for the editable fields must match those UpdateToneTable looks for.
std::string FieldText(const ToneTable& table, int field, int tone) {
  const float value = table(field, tone);
  if (field == kDirectionField) return CellText(value == 1.0f ? "UP" : "DOWN");
  if (field == kTypeField) return CellText(value == 1.0f ? "LOG  " : "LINEAR");
  if (field == kPresentDirectionField) return value == 1.0f ? " UP " : " DOWN";
  return CellText(GeneralText(value));
}

// A direction or type cell: 1 when it holds the word exactly (case-sensitive), whatever blanks
// stand before it, so an entry accepted unchanged keeps its meaning. Only the type cell
// ("LOG  ") also ignores trailing blanks.
float WordValue(const std::string& cell, const char* word, bool trailing) {
  // The table's "LOG  " is trimmed to "LOG" and gives 1. An entry of "log" does not match and
  // gives 0, which is shown as LINEAR.
  return TrimBlanks(cell, trailing) == word ? 1.0f : 0.0f;
}

using ToneRow = std::array<float, ToneTable::kFields>;

// A tone whose two frequencies and level are all 0 counts as empty and skips the check, so unused
// rows can stay at zero.
bool InUse(const ToneRow& r) { return r[1] != 0 || r[2] != 0 || r[3] != 0; }

// A level of 0 is allowed but a frequency of 0 is not: 100, 200 and 0 pass, while 0, 200 and 1 are
// refused.
bool Usable(const ToneRow& r) { return r[1] > 0 && r[2] > 0 && r[3] >= 0; }

// A whole number from 1 to 32767, or nothing.
std::optional<float> DofValue(const std::string& text) {
  const double value = LeadingNumber(text);
  // The range test is negated so that a value that is not a number fails it too. The comparison
  // with floor refuses fractions: 120 passes and 12.5 does not.
  if (!(value >= 1 && value <= kMaxDof) || value != std::floor(value)) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

const std::vector<ToneColumn>& ToneColumns(ToneForm form) {
  return form == ToneForm::kRandomOnRandom ? kRorColumns : kSorColumns;
}

const ToneFormText& ToneFormTexts(ToneForm form) {
  return form == ToneForm::kRandomOnRandom ? kRorText : kSorText;
}

// Returns a reference into the context's state, so what the update writes through it is the live
// table.
ToneTable& FormTable(RandomContext& ctx, ToneForm form) {
  return form == ToneForm::kRandomOnRandom ? ctx.state.tones.RorTable : ctx.state.tones.SorTable;
}

float& FormDof(RandomContext& ctx, ToneForm form) {
  return form == ToneForm::kRandomOnRandom ? ctx.state.tones.RorDof : ctx.state.tones.SorDof;
}

float& FormRunning(RandomContext& ctx, ToneForm form) {
  return form == ToneForm::kRandomOnRandom ? ctx.state.tones.RorRunning : ctx.state.tones.SorRunning;
}

CellGrid LoadToneGrid(RandomContext& ctx, ToneForm form) {
  const auto& columns = ToneColumns(form);
  const ToneTable& table = FormTable(ctx, form);
  // Row 0 holds the headings, rows 1 to 10 the tones under their own numbers, and the last row the
  // units.
  CellGrid grid(kToneGridRows, static_cast<int>(columns.size()));
  for (int c = 0; c < grid.Columns(); ++c) {
    const ToneColumn& column = columns[static_cast<std::size_t>(c)];
    grid(0, c) = column.heading;
    grid(kToneGridRows - 1, c) = column.unit;
    if (column.field == 3 && ctx.Params(22) == 1.0f) grid(kToneGridRows - 1, c) = " M^2/S^3";
    for (int tone = 1; tone <= kTones; ++tone) {
      grid(tone, c) = column.field < 0 ? CellText(std::to_string(tone)) : FieldText(table, column.field, tone);
    }
  }
  return grid;
}

bool DofAcceptable(const std::string& text) { return DofValue(text).has_value(); }

std::string DofText(RandomContext& ctx, ToneForm form) { return GeneralText(FormDof(ctx, form)); }

bool UpdateToneTable(RandomContext& ctx, ToneForm form, const CellGrid& grid, const std::string& dofText) {
  const auto& columns = ToneColumns(form);
  ToneTable& table = FormTable(ctx, form);
  const std::string& title = ToneFormTexts(form).caption;
  // The new values are gathered here and not in the table, so that a later refusal has nothing to
  // undo. Entry 0 stays unused and the tone number serves as the index.
  std::array<ToneRow, kTones + 1> rows{};
  for (int tone = 1; tone <= kTones; ++tone) {
    ToneRow& r = rows[static_cast<std::size_t>(tone)];
    // Starting from the present row keeps the fields that no editable column covers.
    for (int f = 0; f < ToneTable::kFields; ++f) r[static_cast<std::size_t>(f)] = table(f, tone);
    for (int c = 0; c < grid.Columns(); ++c) {
      const ToneColumn& column = columns[static_cast<std::size_t>(c)];
      if (!column.editable) continue;
      const std::string& cell = grid(tone, c);
      float& target = r[static_cast<std::size_t>(column.field)];
      if (column.field == kDirectionField) {
        target = WordValue(cell, "UP", false);
      } else if (column.field == kTypeField) {
        target = WordValue(cell, "LOG", true);
      } else {
        target = CSng(CellNumber(cell));
      }
    }
    if (InUse(r) && !Usable(r)) {
      ctx.dialogs.MessageBox("Tone #" + std::to_string(tone) +
                                 ": the frequencies must be above 0 and the level may not be "
                                 "negative. Nothing was updated.",
                             title, Buttons::Ok, Icon::Warning);
      return false;
    }
  }
  const std::optional<float> dof = DofValue(dofText);
  // This is the last check before the first write; from here on the update goes through to the
  // end.
  if (!dof) {
    ctx.dialogs.MessageBox("The D.O.F. must be a whole number from 1 to 32767. Nothing was updated.",
                           title, Buttons::Ok, Icon::Warning);
    return false;
  }
  for (int tone = 1; tone <= kTones; ++tone) {
    ToneRow& r = rows[static_cast<std::size_t>(tone)];
    // An update puts the tone back to its lower frequency: one that had swept from 20 to 37 Hz
    // stands at 20 again. The present direction and sweep number are written back unchanged.
    r[kTonePresentFrequency] = r[kToneLowFrequency];
    for (int f = 0; f < ToneTable::kFields; ++f) table(f, tone) = r[static_cast<std::size_t>(f)];
  }
  FormDof(ctx, form) = *dof;
  // The table and the D.O.F. are both stored by now, so the control is set up from the new values.
  ReinitializeControl(ctx);
  if (form == ToneForm::kSineOnRandom) ValidateProfile(ctx);
  ctx.display().RefreshPlot();
  return true;
}

}  // namespace qor8
