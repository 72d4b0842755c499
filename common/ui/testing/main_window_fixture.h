#pragma once
// A controller's main window with its whole context on scripted boxes, a fixed clock and fixed
// chance, in a temporary working folder: the common ground of the main windows' Qt tests.
// `Window` is the main window (with `Attach(Context&)`); a test fixture derives from this and
// builds its context on the fixture's ports in MakeContext().

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8::testing {

template <typename Window, typename Context>
class MainWindowFixture : public QObject {
 protected:
  // The context on dialogs_, *frm_, clock_ and, where the program draws chance, random_.
  virtual std::unique_ptr<Context> MakeContext() = 0;

  // Call from the test's init() and cleanup() slots.
  void OpenWindow() {
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    frm_ = std::make_unique<Window>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    clock_ = std::make_unique<FixedClock>();
    random_ = std::make_unique<ScriptedRandom>(std::vector<float>{0.25f, 0.75f, 0.5f});
    ctx_ = MakeContext();
    frm_->Attach(*ctx_);
  }
  void CloseWindow() {
    ctx_.reset();
    frm_.reset();
    QDir::setCurrent(previous_);
  }

  // Runs the menu item of that name.
  void Trigger(const char* name) {
    auto* action = frm_->template findChild<QAction*>(name);
    QVERIFY2(action, name);
    action->trigger();
  }

  // Each item, run on its own, shows one box with its title.
  void ExpectOneBoxEach(std::initializer_list<std::pair<const char*, const char*>> itemsAndTitles) {
    for (const auto& [item, title] : itemsAndTitles) {
      dialogs_->messages.clear();
      Trigger(item);
      QCOMPARE(dialogs_->messages.size(), std::size_t{1});
      QCOMPARE(dialogs_->messages[0].title, std::string(title));
    }
  }

  // The items of the menu of that name and of its submenus, in order: "name caption", a
  // submenu followed by its items, "name -" for a separator.
  QStringList MenuItems(const char* name) {
    auto* menu = frm_->template findChild<QAction*>(name);
    return menu && menu->menu() ? ItemsOf(*menu->menu()) : QStringList{};
  }
  static QStringList ItemsOf(const QMenu& menu) {
    QStringList out;
    for (QAction* action : menu.actions()) {
      out << action->objectName() + ' ' + (action->isSeparator() ? QStringLiteral("-") : action->text());
      if (action->menu()) out << ItemsOf(*action->menu());
    }
    return out;
  }

  QTemporaryDir folder_;
  QString previous_;
  std::unique_ptr<Window> frm_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<FixedClock> clock_;
  std::unique_ptr<ScriptedRandom> random_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace qor8::testing
