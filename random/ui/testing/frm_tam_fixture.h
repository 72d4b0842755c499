#pragma once
// The main window with a whole random context on scripted boxes, a fixed clock and fixed
// chance, in a temporary working folder: the common ground of the window's Qt tests.

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"

namespace qor8::testing {

class FrmTamFixture : public QObject {
 protected:
  // Call from the test's init() and cleanup() slots.
  void OpenWindow() {
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    frm_ = std::make_unique<FrmTam>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    clock_ = std::make_unique<FixedClock>();
    random_ = std::make_unique<ScriptedRandom>(std::vector<float>{0.25f, 0.75f, 0.5f});
    ctx_ = std::make_unique<RandomContext>(RandomPorts{*dialogs_, *frm_, *clock_, *random_});
    frm_->Attach(*ctx_);
  }
  void CloseWindow() {
    ctx_.reset();
    frm_.reset();
    QDir::setCurrent(previous_);
  }

  // Runs the menu item of that name.
  void Trigger(const char* name) {
    auto* action = frm_->findChild<QAction*>(name);
    QVERIFY2(action, name);
    action->trigger();
  }

  QTemporaryDir folder_;
  QString previous_;
  std::unique_ptr<FrmTam> frm_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<FixedClock> clock_;
  std::unique_ptr<ScriptedRandom> random_;
  std::unique_ptr<RandomContext> ctx_;
};

}  // namespace qor8::testing
