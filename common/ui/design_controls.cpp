/*
 * Creates labels and buttons as children of a window and registers them with a DesignLayout, then
 * reads or moves their left edge or changes their caption. Registering records only the place and
 * font size; the layout's Apply later sets the geometry and fits the font. The lookups by control
 * first ask the layout whether it holds the widget.
 */
#include "common/ui/design_controls.h"

#include <QLabel>
#include <QPushButton>

#include "common/ui/main_window.h"
#include "common/ui/qt_forms.h"
#include "common/ui/surface_pen.h"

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
  ClickOncePerPress(*button);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  button->setFont(font);
  layout.Add(button, twips, kDesignLabelPoints);
  return button;
}

void SetControlColors(QWidget* widget, const QColor& fore, const QColor& back) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, fore);
  // Without a valid back colour the background and its fill stay as they were.
  if (back.isValid()) {
    palette.setColor(QPalette::Window, back);
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(palette);
}

void StyleReadout(DesignLayout& layout, QLabel* readout, QRectF twips) {
  constexpr double kReadoutPoints = 27.75;
  SetControlColors(readout, QColor(255, 0, 0), Qt::black);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  readout->setFont(font);
  readout->setAlignment(Qt::AlignCenter);
  layout.Add(readout, twips, kReadoutPoints);
}

namespace {

// Pixels per design twip times twips per pixel. At a scale of 1/15 with 15 twips to the pixel the
// factor is 1; with the form twice as wide it is 2, so a design left of 240 reads as 480.
double TwipsPerDesignTwip(const DesignLayout& layout, const QWidget& window) {
  return layout.ScaleX() * TwipsPerPixel(static_cast<double>(window.logicalDpiX()));
}

}  // namespace

bool LayoutLeft(const DesignLayout& layout, const QWidget& window, QObject* control, double& twips) {
  auto* widget = qobject_cast<QWidget*>(control);
  if (!widget || !layout.Holds(widget)) return false;
  twips = layout.DesignLeft(widget) * TwipsPerDesignTwip(layout, window);
  return true;
}

bool SetLayoutLeft(DesignLayout& layout, const QWidget& window, QObject* control, double twips) {
  auto* widget = qobject_cast<QWidget*>(control);
  if (!widget || !layout.Holds(widget)) return false;
  // Divides by the factor LayoutLeft multiplies by, so 480 at a factor of 2 is stored as 240.
  layout.SetDesignLeft(widget, twips / TwipsPerDesignTwip(layout, window));
  return true;
}

void SetCaptionRefitted(QtForms& forms, DesignLayout& layout, std::string_view control,
                        std::string_view caption) {
  QObject* found = forms.Find(control);
  if (!QtForms::SetCaptionOf(found, caption)) return;
  auto* widget = qobject_cast<QWidget*>(found);
  // Refit measures the text the control holds now, so it has to follow the caption change.
  if (widget && layout.Holds(widget)) layout.Refit(widget);
}

}  // namespace qor8
