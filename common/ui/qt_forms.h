#pragma once
// Forms on Qt: finds a control among the children of the program's windows by its objectName
// and reads or sets the property that fits its kind (label, button, action, text box, list,
// gauge, timer, window). Names that no control carries are ignored / read as empty.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/forms.h"

namespace qor8 {

class QtForms : public virtual Forms {
 public:
  // The windows searched, in order (the main window first); more may be added later.
  void AddRoot(QObject* root);

  std::string Caption(std::string_view control) const override;
  void SetCaption(std::string_view control, std::string_view caption) override;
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
  // Sets the caption of a control found already; false when there is none or it shows that
  // caption now (then nothing is converted or set).
  static bool SetCaptionOf(QObject* control, std::string_view caption);

 private:
  // Looked up by the caller's name as it is, so a found control costs no allocation.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  QList<QPointer<QObject>> roots_;
  mutable std::unordered_map<std::string, QPointer<QObject>, NameHash, std::equal_to<>> cache_;
};

}  // namespace qor8
