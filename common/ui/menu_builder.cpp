/*
 * Builds menus with Qt's own add calls, so the bar or parent menu owns what is added, and gives
 * each piece an object name to be found by.
 */
#include "common/ui/menu_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qor8 {
namespace {

QMenu* Named(QMenu* menu, const char* name) {
  // The popup and its action get different names, so a lookup by the plain name finds only the
  // action.
  menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Popup"));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

QMenu* AddTopMenu(QMenuBar& bar, const char* name, const char* caption) {
  return Named(bar.addMenu(QString::fromLatin1(caption)), name);
}

QMenu* AddSubMenu(QMenu& parent, const char* name, const char* caption) {
  return Named(parent.addMenu(QString::fromLatin1(caption)), name);
}

QAction* AddMenuItem(QMenu& menu, const QString& name, const QString& caption,
                     std::function<void()> run) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(name);
  QObject::connect(action, &QAction::triggered, action, [action, run = std::move(run)](bool) {
    // Qt toggles before it emits triggered: a checked item arrives unchecked and is checked again
    // here. setChecked emits no triggered, so this does not recurse.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    run();
  });
  return action;
}

void AddSeparator(QMenu& menu, const char* name) {
  menu.addSeparator()->setObjectName(QString::fromLatin1(name));
}

void AddChannelItems(QMenu& menu, const char* array, const char* caption,
                     const std::function<void(int)>& run) {
  for (int k = 0; k < 16; ++k) {
    // For k = 3 the name ends in "(3)" and `run` gets 3, but the caption shows 4.
    AddMenuItem(menu, QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(k),
                QString::fromLatin1(caption).arg(k + 1), [run, k] { run(k); });
  }
}

}  // namespace qor8
