#pragma once
// Labels and buttons of a main window placed in design twips over its DesignLayout, so they
// keep their proportions through every resize.

#include <QColor>
#include <QRectF>
#include <string>
#include <string_view>

#include "common/ui/design_layout.h"

class QLabel;
class QPushButton;
class QWidget;

namespace qor8 {

// The captions' point size at the design size.
constexpr double kDesignLabelPoints = 8.25;

// A plain-text label; `boxed` draws its one-pixel frame.
QLabel* AddDesignLabel(DesignLayout& layout, QWidget& parent, const char* name,
                       const char* caption, QRectF twips, bool boxed = false);
// A push button with a bold Arial caption that is never the default button and clicks once a
// press (ClickOncePerPress: a double click is one press); the caller connects its click.
QPushButton* AddDesignButton(DesignLayout& layout, QWidget& parent, const char* name,
                             const char* caption, QRectF twips);

// Fore colour, and a back colour filled behind the control when one is given.
void SetControlColors(QWidget* widget, const QColor& fore, const QColor& back = QColor());
// The large read-outs beside the plot: red bold Arial on black, centred, at `twips`.
void StyleReadout(DesignLayout& layout, QLabel* readout, QRectF twips);

class QtForms;

// The Forms port's positions and captions of the controls a layout places: the left edge in
// twips of the window as it is now (kept in design twips, so the control stays in proportion
// through later resizes), and a caption whose font is fitted again when it changes, so a longer
// reading is never cut off. The helpers return false for a control the layout does not place.
bool LayoutLeft(const DesignLayout& layout, const QWidget& window, QObject* control, double& twips);
bool SetLayoutLeft(DesignLayout& layout, const QWidget& window, QObject* control, double twips);
void SetCaptionRefitted(QtForms& forms, DesignLayout& layout, std::string_view control,
                        std::string_view caption);

}  // namespace qor8
