/*
 * Turns a control's name into a live Qt object, then reads or sets whichever property suits that
 * object's type. Named calls go through Find, which remembers hits in cache_ as guarded pointers;
 * a chain of qobject_casts then picks the property, the first match winning. Since a cast of
 * nullptr gives nullptr, an unknown name falls through those chains to an empty result or no
 * action. The colour setters ask OwnsColor first and build a palette with SetColor only when
 * something would change. Roots must be added before a lookup can succeed.
 */
#include "common/ui/qt_forms.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

#include "common/ui/qt_text.h"
#include "common/ui/surface_pen.h"

namespace qor8 {
namespace {

// The fore colour set last, kept on the control so it reads back exactly.
constexpr const char* kForeColorProperty = "qor8ForeColor";

// The caption of a control of any kind (a shared copy, no allocation).
QString CaptionOf(QObject* o) {
  // Labels, buttons and group boxes are QWidgets too, so the plain widget test has to stay last:
  // placed earlier it would answer for them with an empty window title.
  if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
  if (auto* action = qobject_cast<QAction*>(o)) return action->text();
  if (auto* group = qobject_cast<QGroupBox*>(o)) return group->title();
  if (auto* widget = qobject_cast<QWidget*>(o)) return widget->windowTitle();
  return {};
}

using ColorRoles = std::initializer_list<QPalette::ColorRole>;
// Widget kinds draw their text with different roles (a label with WindowText, a push button with
// ButtonText, an edit box with Text), so one colour goes into all three.
constexpr ColorRoles kForeRoles = {QPalette::WindowText, QPalette::ButtonText, QPalette::Text};
constexpr ColorRoles kBackRoles = {QPalette::Window, QPalette::Button, QPalette::Base};

// Whether the widget's own palette (set on it, not inherited) gives every role that colour in
// every group: setting it again would change nothing, so the palette is not built anew.
bool OwnsColor(const QWidget& widget, ColorRoles roles, const QColor& color) {
  // Without this test a colour inherited from the parent could pass as already set, and would then
  // follow the parent's next palette change.
  if (!widget.testAttribute(Qt::WA_SetPalette)) return false;
  const QPalette& palette = widget.palette();
  for (const QPalette::ColorRole role : roles) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      // The palette may be the widget's own because of some other role; a role not set here can
      // still hold a matching brush taken from the parent.
      if (!palette.isBrushSet(group, role)) return false;
      const QBrush& brush = palette.brush(group, role);
      // A gradient or pattern brush carries a colour as well, so equal colours alone do not prove
      // a solid fill.
      if (brush.style() != Qt::SolidPattern || brush.color() != color) return false;
    }
  }
  return true;
}

// Starts from the present palette so that the other roles keep their brushes. setColor without a
// group fills the active, inactive and disabled groups alike, which is what OwnsColor later
// checks.
void SetColor(QWidget& widget, ColorRoles roles, const QColor& color) {
  QPalette palette = widget.palette();
  for (const QPalette::ColorRole role : roles) palette.setColor(role, color);
  widget.setPalette(palette);
}

}  // namespace

void QtForms::AddRoot(QObject* root) {
  // Held by guarded pointer and not owned: a window destroyed later reads as null and is skipped
  // by Find.
  roots_.append(QPointer<QObject>(root));
  cache_.clear();
}

// A cached hit counts only while its object lives; a destroyed control reads as null and is
// searched for again. The hit's objectName is not compared again, so a name must stay with its
// control. Misses are not cached: a control created later is found, but an absent name costs a
// full search on each call.
QObject* QtForms::Find(std::string_view control) const {
  auto cached = cache_.find(control);
  if (cached != cache_.end() && !cached->second.isNull()) return cached->second.data();
  const QString name = ToQString(control);
  for (const auto& root : roots_) {
    if (root.isNull()) continue;
    // findChild looks at descendants only, so the window's own name is compared separately.
    QObject* found = root->objectName() == name ? root.data() : root->findChild<QObject*>(name);
    if (found) {
      // Must overwrite: the name may still have an entry whose control is gone, and a plain insert
      // would leave that dead entry in place.
      cache_.insert_or_assign(std::string(control), QPointer<QObject>(found));
      return found;
    }
  }
  return nullptr;
}

std::string QtForms::Caption(std::string_view control) const {
  QObject* o = Find(control);
  return o ? ToStdString(CaptionOf(o)) : std::string();
}

bool QtForms::SetCaptionOf(QObject* o, std::string_view caption) {
  // Most captions are set again unchanged on every tick: compared first, they cost nothing.
  if (!o || SameText(CaptionOf(o), caption)) return false;
  const QString text = ToQString(caption);
  // Tests the kinds in the same order as CaptionOf, so the caption compared above is the very
  // property set here.
  if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setText(text);
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
    group->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(o)) {
    widget->setWindowTitle(text);
  }
  return true;
}

void QtForms::SetCaption(std::string_view control, std::string_view caption) {
  SetCaptionOf(Find(control), caption);
}

std::string QtForms::Text(std::string_view control) const {
  QObject* o = Find(control);
  if (auto* edit = qobject_cast<QLineEdit*>(o)) return ToStdString(edit->text());
  if (auto* combo = qobject_cast<QComboBox*>(o)) return ToStdString(combo->currentText());
  if (auto* list = qobject_cast<QListWidget*>(o)) return list->currentItem() ? ToStdString(list->currentItem()->text()) : "";
  if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) return ToStdString(plain->toPlainText());
  // Labels, buttons, actions, group boxes and other widgets show their text as a caption; an
  // unknown name ends here too and gives an empty string.
  return Caption(control);
}

void QtForms::SetText(std::string_view control, const std::string& text) {
  QObject* o = Find(control);
  const QString value = ToQString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(o)) {
    edit->setText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    combo->setCurrentText(value);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
    plain->setPlainText(value);
  } else {
    // Captioned controls get the unchanged-text check of SetCaptionOf on this path; the edit boxes
    // above are set each time.
    SetCaption(control, text);
  }
}

bool QtForms::Checked(std::string_view control) const {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) return action->isChecked();
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->isChecked();
  return false;
}

void QtForms::SetChecked(std::string_view control, bool checked) {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) {
    // Has to precede setChecked, which has no effect on an action that is not checkable. The
    // button branch keeps the same order.
    action->setCheckable(true);
    action->setChecked(checked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setCheckable(true);
    button->setChecked(checked);
  }
}

// Gives the effective state: a widget inside a disabled parent reads false even if it was itself
// set enabled.
bool QtForms::Enabled(std::string_view control) const {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) return action->isEnabled();
  if (auto* widget = qobject_cast<QWidget*>(o)) return widget->isEnabled();
  return false;
}

void QtForms::SetEnabled(std::string_view control, bool enabled) {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) {
    action->setEnabled(enabled);
  } else if (auto* widget = qobject_cast<QWidget*>(o)) {
    widget->setEnabled(enabled);
  } else if (qobject_cast<QTimer*>(o)) {
    // Enabling a timer means running it, so the call becomes a start or stop.
    SetTimerEnabled(control, enabled);
  }
}

bool QtForms::Visible(std::string_view control) const {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) return action->isVisible();
  // Visible as set, whether or not its window is on screen yet.
  if (auto* widget = qobject_cast<QWidget*>(o)) return !widget->isHidden();
  return false;
}

void QtForms::SetVisible(std::string_view control, bool visible) {
  QObject* o = Find(control);
  if (auto* action = qobject_cast<QAction*>(o)) {
    action->setVisible(visible);
  } else if (auto* widget = qobject_cast<QWidget*>(o)) {
    widget->setVisible(visible);
  }
}

void QtForms::SetForeColor(std::string_view control, Rgb color) {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  if (!widget) return;
  const QColor c = ToQColor(color);
  // Set on every pass by some status panels: the same colour again costs nothing.
  if (OwnsColor(*widget, kForeRoles, c) && widget->property(kForeColorProperty).value<QColor>() == c) return;
  SetColor(*widget, kForeRoles, c);
  widget->setProperty(kForeColorProperty, c);
}

Rgb QtForms::ForeColor(std::string_view control) const {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  if (!widget) return {};
  const QVariant kept = widget->property(kForeColorProperty);
  // Until a fore colour has been set through SetForeColor, the answer is the palette's text
  // colour, which may be inherited.
  const QColor c = kept.isValid() ? kept.value<QColor>() : widget->palette().color(QPalette::WindowText);
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}

void QtForms::SetBackColor(std::string_view control, Rgb color) {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  if (!widget) return;
  const QColor c = ToQColor(color);
  if (widget->autoFillBackground() && OwnsColor(*widget, kBackRoles, c)) return;
  SetColor(*widget, kBackRoles, c);
  // A plain child widget does not fill its background by default, so the palette colour alone
  // might not show. The early return above therefore requires this flag as well.
  widget->setAutoFillBackground(true);
}

double QtForms::Left(std::string_view control) const {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  return widget ? widget->x() * TwipsPerPixel(widget->logicalDpiX()) : 0.0;
}

void QtForms::SetLeft(std::string_view control, double twips) {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  if (!widget) return;
  // Adding 0.5 before the cast rounds to the nearest pixel for positions from zero up: at 15 twips
  // per pixel, 157 twips gives 10.97 and so 10, while 158 gives 11.03 and so 11.
  widget->move(static_cast<int>(twips / TwipsPerPixel(widget->logicalDpiX()) + 0.5), widget->y());
}

// Combo boxes and lists answer with a zero-based index, or -1 when nothing is selected, whereas an
// unknown name gives 0.
int QtForms::Value(std::string_view control) const {
  QObject* o = Find(control);
  if (auto* bar = qobject_cast<QProgressBar*>(o)) return bar->value();
  if (auto* slider = qobject_cast<QAbstractSlider*>(o)) return slider->value();
  if (auto* spin = qobject_cast<QSpinBox*>(o)) return spin->value();
  if (auto* combo = qobject_cast<QComboBox*>(o)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(o)) return list->currentRow();
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->isChecked() ? 1 : 0;
  return 0;
}

void QtForms::SetValue(std::string_view control, int value) {
  QObject* o = Find(control);
  if (auto* bar = qobject_cast<QProgressBar*>(o)) {
    // QProgressBar ignores a value outside its range instead of limiting it, so it is clamped
    // first: with a range of 0 to 70, 90 becomes 70. Sliders and spin boxes limit the value
    // themselves.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(o)) {
    slider->setValue(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(o)) {
    spin->setValue(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    combo->setCurrentIndex(value);
  } else if (auto* list = qobject_cast<QListWidget*>(o)) {
    list->setCurrentRow(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setCheckable(true);
    button->setChecked(value != 0);
  }
}

int QtForms::TimerInterval(std::string_view timer) const {
  auto* t = qobject_cast<QTimer*>(Find(timer));
  return t ? t->interval() : 0;
}

void QtForms::SetTimerInterval(std::string_view timer, int ms) {
  if (auto* t = qobject_cast<QTimer*>(Find(timer))) t->setInterval(ClampTimerInterval(ms));
}

bool QtForms::TimerEnabled(std::string_view timer) const {
  auto* t = qobject_cast<QTimer*>(Find(timer));
  return t && t->isActive();
}

void QtForms::SetTimerEnabled(std::string_view timer, bool enabled) {
  auto* t = qobject_cast<QTimer*>(Find(timer));
  if (!t) return;
  // Starting an active timer would begin its interval afresh, so a caller that enables it again
  // and again could put off the timeout for ever.
  if (enabled && !t->isActive()) {
    t->start();
  } else if (!enabled) {
    t->stop();
  }
}

void QtForms::Repaint(std::string_view control) {
  // repaint draws before it returns, unlike update, so the change shows even if the caller keeps
  // the event loop busy afterwards.
  if (auto* widget = qobject_cast<QWidget*>(Find(control))) widget->repaint();
}

}  // namespace qor8
