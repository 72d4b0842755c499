#include "common/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/ui/qt_text.h"

namespace qor8 {

void CopyImageToClipboard(const QImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear();
  clipboard->setImage(image);
}

void CopyTextToClipboard(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear();
  // Exactly the characters built, line ends included (no conversion of the CR line ends).
  clipboard->setText(ToQString(text));
}

}  // namespace qor8
