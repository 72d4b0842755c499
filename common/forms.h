#pragma once
// What the plain C++ layers reach of a program's windows: the controls, addressed by their
// own names ("lblMode", "mnuTestDemo", "tmrUpdate", "mnuViewResponse(3)"). The Qt windows give
// every widget and action that name as its objectName; tests use a recording double.
// Unknown names are ignored by setters and read as empty / false / 0 by getters.

#include <string>
#include <vector>
#include <string_view>

#include "common/surface.h"

namespace qor8 {

// A timer interval kept within 1..2^31-1 ms (Qt fires an interval of 0 continuously); a
// repetition timer reaches 999 s.
inline int ClampTimerInterval(long long ms) {
  return static_cast<int>(ms < 1 ? 1 : (ms > 2147483647LL ? 2147483647LL : ms));
}

class Forms {
 public:
  virtual ~Forms() = default;

  // Caption of a label, button, menu item or form.
  virtual std::string Caption(std::string_view control) const = 0;
  virtual void SetCaption(std::string_view control, std::string_view caption) = 0;
  // Contents of a text box or a list's selected entry.
  virtual std::string Text(std::string_view control) const = 0;
  virtual void SetText(std::string_view control, const std::string& text) = 0;
  // Check mark of a menu item or check box.
  virtual bool Checked(std::string_view control) const = 0;
  virtual void SetChecked(std::string_view control, bool checked) = 0;
  virtual bool Enabled(std::string_view control) const = 0;
  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual bool Visible(std::string_view control) const = 0;
  virtual void SetVisible(std::string_view control, bool visible) = 0;
  virtual void SetForeColor(std::string_view control, Rgb color) = 0;
  virtual Rgb ForeColor(std::string_view control) const = 0;
  virtual void SetBackColor(std::string_view control, Rgb color) = 0;
  // Position of a control within its form, twips.
  virtual double Left(std::string_view control) const = 0;
  virtual void SetLeft(std::string_view control, double twips) = 0;
  // Value of a gauge, list index or check box (0 unchecked, 1 checked).
  virtual int Value(std::string_view control) const = 0;
  virtual void SetValue(std::string_view control, int value) = 0;
  // Timers: interval in ms (kept within 1..2^31-1) and whether they fire.
  virtual int TimerInterval(std::string_view timer) const = 0;
  virtual void SetTimerInterval(std::string_view timer, int ms) = 0;
  virtual bool TimerEnabled(std::string_view timer) const = 0;
  virtual void SetTimerEnabled(std::string_view timer, bool enabled) = 0;
  // Repaints a control at once, without running any other event.
  virtual void Repaint(std::string_view control) = 0;
};

// The name of item `index` of a control array: "mnuViewResponse(3)".
inline std::string ItemName(std::string_view array, int index) {
  return std::string(array) + "(" + std::to_string(index) + ")";
}

// The names of items 0 to count - 1 of a control array, made once: for code that asks after
// the items on every tick.
class ItemNames {
 public:
  ItemNames(std::string_view array, int count) {
    for (int i = 0; i < count; ++i) names_.push_back(ItemName(array, i));
  }
  const std::string& operator[](int index) const { return names_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<std::string> names_;
};

}  // namespace qor8
