#pragma once
// Forms on Qt: finds a control among the children of the program's windows by its objectName
// and reads or sets the property that fits its kind (label, button, action, text box, list,
// gauge, timer, window). Names that no control carries are ignored / read as empty.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "common/forms.h"

namespace qor8 {

class QtForms : public virtual Forms {
 public:
  // The windows searched, in order (the main window first); more may be added later.
  void AddRoot(QObject* root);

  std::string Caption(std::string_view control) const override;
  void SetCaption(std::string_view control, const std::string& caption) override;
  std::string Text(std::string_view control) const override;
  void SetText(std::string_view control, const std::string& text) override;
  bool Checked(std::string_view control) const override;
  void SetChecked(std::string_view control, bool checked) override;
  bool Enabled(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  bool Visible(std::string_view control) const override;
  void SetVisible(std::string_view control, bool visible) override;
  void SetForeColor(std::string_view control, Rgb color) override;
  Rgb ForeColor(std::string_view control) const override;
  void SetBackColor(std::string_view control, Rgb color) override;
  double Left(std::string_view control) const override;
  void SetLeft(std::string_view control, double twips) override;
  int Value(std::string_view control) const override;
  void SetValue(std::string_view control, int value) override;
  int TimerInterval(std::string_view timer) const override;
  void SetTimerInterval(std::string_view timer, int ms) override;
  bool TimerEnabled(std::string_view timer) const override;
  void SetTimerEnabled(std::string_view timer, bool enabled) override;
  void Repaint(std::string_view control) override;

  // The control of that name, or nullptr.
  QObject* Find(std::string_view control) const;

 private:
  QList<QPointer<QObject>> roots_;
  mutable QHash<QString, QPointer<QObject>> cache_;
};

}  // namespace qor8
