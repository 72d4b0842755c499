#pragma once
// The random controller's table editors, not modal: frmProfile ("Modify Profile") and the
// tone-table editors frmROR and frmSOR. Each is filled from the engine when it is created and
// deleted when closed; its handlers run through the main window's guard.

#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/ui/grid_editor.h"
#include "random/ui/tone_editor.h"

namespace qor8 {

class RandomContext;

// Runs a handler on the program's context, catching and reporting what escapes it.
using RandomRunner = std::function<void(const std::function<void(RandomContext&)>&)>;

class FrmProfile : public GridEditor {
  Q_OBJECT

 public:
  FrmProfile(RandomContext& ctx, RandomRunner run, QWidget* parent);
};

class FrmToneTable : public GridEditor {
  Q_OBJECT

 public:
  FrmToneTable(ToneForm form, RandomContext& ctx, RandomRunner run, QWidget* parent);

  QLineEdit& DofBox() { return *dof_; }

 private:
  // Run (true) or hold: the running flag and the buttons' text colours.
  void ShowSweepState(bool running);

  ToneForm form_;
  QLineEdit* dof_;
  QPushButton* run_;
  QPushButton* hold_;
};

}  // namespace qor8
