#pragma once
// The menu bar of a controller's main window built item by item: every menu and item named as
// its control ("mnuTest", "mnuViewResponse(3)"), a menu's popup named with "Popup" after it.
// Marks are the handlers' to set: an item undoes the mark Qt toggles before running its handler.

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace qor8 {

QMenu* AddTopMenu(QMenuBar& bar, const char* name, const char* caption);
QMenu* AddSubMenu(QMenu& parent, const char* name, const char* caption);
// `run` is called on every trigger, after Qt's own toggle of a checkable item is undone.
QAction* AddMenuItem(QMenu& menu, const QString& name, const QString& caption,
                     std::function<void()> run);
void AddSeparator(QMenu& menu, const char* name);
// The sixteen items "<array>(0)" to "<array>(15)", one a channel, captioned `caption` with the
// channel's number for "%1"; `run` gets the item's index (0 to 15).
void AddChannelItems(QMenu& menu, const char* array, const char* caption,
                     const std::function<void(int)>& run);

}  // namespace qor8
