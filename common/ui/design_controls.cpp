#include "common/ui/design_controls.h"

#include <QLabel>
#include <QPushButton>

namespace qor8 {

QLabel* AddDesignLabel(DesignLayout& layout, QWidget& parent, const char* name,
                       const char* caption, QRectF twips, bool boxed) {
  auto* label = new QLabel(QString::fromLatin1(caption), &parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  if (boxed) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
  }
  layout.Add(label, twips, kDesignLabelPoints);
  return label;
}

QPushButton* AddDesignButton(DesignLayout& layout, QWidget& parent, const char* name,
                             const char* caption, QRectF twips) {
  auto* button = new QPushButton(QString::fromLatin1(caption), &parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  button->setFont(font);
  layout.Add(button, twips, kDesignLabelPoints);
  return button;
}

}  // namespace qor8
