#pragma once
// Labels and buttons of a main window placed in design twips over its DesignLayout, so they
// keep their proportions through every resize.

#include <QRectF>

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
// A push button with a bold Arial caption that is never the default button; the caller
// connects its click.
QPushButton* AddDesignButton(DesignLayout& layout, QWidget& parent, const char* name,
                             const char* caption, QRectF twips);

}  // namespace qor8
