/*
 * Shows a help page in a text browser that is created once and then reused through the caller's
 * QPointer. Each call loads the page again and brings the window to the front.
 */
#include "common/ui/help_window.h"

#include <QFile>

#include "common/ui/form_placement.h"
#include "common/ui/logo.h"

namespace qor8 {

HelpWindow::HelpWindow(const QString& page, const QString& title, QWidget* parent)
    : QTextBrowser(parent), page_(page) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowFlag(Qt::Window);
  setWindowTitle(title);
  setWindowIcon(LogoIcon());
  setOpenExternalLinks(false);
  resize(720, 600);
}

void HelpWindow::ShowContents() {
  if (QFile::exists(page_)) {
    // The path begins with a colon, so the prefix turns ":/help/a.html" into "qrc:/help/a.html".
    setSource(QUrl(QStringLiteral("qrc") + page_));
  } else {
    setHtml(QStringLiteral("<p>The help page %1 is not available.</p>").arg(page_.toHtmlEscaped()));
  }
}

HelpWindow* ShowHelpWindow(QPointer<HelpWindow>& window, const QString& page,
                           const QString& title, QWidget* owner) {
  const bool opening = window.isNull();
  if (opening) {
    window = new HelpWindow(page, title, owner);
    // Closing only hides the window, so the pointer stays valid for the next call.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  window->ShowContents();
  // Placed only when created; later calls leave it where the user moved it.
  if (opening && owner != nullptr) {
    ShowForm(*window, *owner);
  } else {
    window->show();
  }
  window->raise();
  window->activateWindow();
  return window.data();
}

}  // namespace qor8
