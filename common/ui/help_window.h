#pragma once
// The help window of a controller: its HTML help page (the operator's guide to the window,
// keys and menus) in a browser window of its own, one per program. The page is a Qt resource
// built into the program, so it is there wherever the program runs.

#include <QPointer>
#include <QString>
#include <QTextBrowser>

namespace qor8 {

class HelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  // `page` is the resource path of the HTML page (":/help/Qor8Tam.html").
  HelpWindow(const QString& page, const QString& title, QWidget* parent = nullptr);

  // Shows the page from its contents (its top); a missing page shows a short notice.
  void ShowContents();

 private:
  QString page_;
};

// Shows the program's help window (created at the first call, brought forward later).
HelpWindow* ShowHelpWindow(QPointer<HelpWindow>& window, const QString& page,
                           const QString& title, QWidget* owner);

}  // namespace qor8
