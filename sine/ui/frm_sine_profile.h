#pragma once
// frmProfile, "Modify Profile": the sine profile editor, not modal. Filled from the profile
// when it is created and deleted when closed; Breakpoints works on the grid alone, Update
// Profile runs through the main window's guard.

#include <QPushButton>
#include <functional>

#include "common/ui/grid_editor.h"

namespace qor8 {

class SineContext;

// Runs a handler on the program's context, catching and reporting what escapes it.
using SineRunner = std::function<void(const std::function<void(SineContext&)>&)>;

class FrmSineProfile : public GridEditor {
  Q_OBJECT

 public:
  FrmSineProfile(SineContext& ctx, SineRunner run, QWidget* parent);

  QPushButton& BreakpointsButton() { return *breakpoints_; }

 private:
  QPushButton* breakpoints_;
};

}  // namespace qor8
