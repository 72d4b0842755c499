#pragma once
// frmROR ("Random-On-Random Tones") and frmSOR ("Sine-On-Random Setup"): the tone tables as
// grid texts (tones 1 to 10, a heading row and a units row), their update, the D.O.F. value
// and the sweep's run and hold. Plain C++; the windows show the grid and edit its cells.

#include <string>
#include <vector>

#include "common/grid_cells.h"
#include "random/engine/random_context.h"

namespace qor8 {

enum class ToneForm { kRandomOnRandom, kSineOnRandom };

inline constexpr int kToneGridRows = 12;

// What a grid column shows: its heading, the table field (-1 for the tone number, the
// direction and type columns are fields 6 and 7), its units text, and whether Update reads it.
struct ToneColumn {
  const char* heading;
  int field;
  const char* unit;
  bool editable;
};

const std::vector<ToneColumn>& ToneColumns(ToneForm form);
// The names and captions that differ between the two forms.
struct ToneFormText {
  const char* formName;
  const char* caption;
  const char* runButton;
  const char* runCaption;
  const char* holdButton;
  const char* dofLabel;
};
const ToneFormText& ToneFormTexts(ToneForm form);

ToneTable& FormTable(RandomContext& ctx, ToneForm form);
float& FormDof(RandomContext& ctx, ToneForm form);
float& FormRunning(RandomContext& ctx, ToneForm form);

// The grid as the form loads it.
CellGrid LoadToneGrid(RandomContext& ctx, ToneForm form);

// "UPDATE PROFILE": reads the editable columns of tones 1 to 10 and the D.O.F. box. A tone in
// use (any of its frequencies or its level not 0) with a frequency not above 0 or a negative
// level, or a D.O.F. that is not a whole number from 1 to 32767, refuses the whole update with
// a message and stores nothing (returns false). Otherwise stores, sets every current frequency
// to the lower frequency, re-initialises, checks the profile (sine-on-random) and redraws.
bool UpdateToneTable(RandomContext& ctx, ToneForm form, const CellGrid& grid, const std::string& dofText);

// Whether a D.O.F. box's text is a whole number from 1 to 32767.
bool DofAcceptable(const std::string& text);

// The D.O.F. box's text at load ("16").
std::string DofText(RandomContext& ctx, ToneForm form);

}  // namespace qor8
