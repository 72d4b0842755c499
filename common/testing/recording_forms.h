/*
 * Setters store a value under the control's name in a public map, and the getters look it up there
 * through Get, so a value a test writes straight into a map reads the same as one set by the code
 * under test. Nothing is drawn and no timer runs; Repaint merely counts.
 */
#pragma once
// A Forms double for tests: keeps every control property in maps, so a test reads back what
// the code under test set, and can preset what it reads.

#include <map>
#include <string>
#include <string_view>

#include "common/forms.h"

namespace qor8 {

// The virtual base lets a test class combine this with another interface that also inherits Forms
// virtually: both share one Forms, and the overrides here serve it.
class RecordingForms : public virtual Forms {
 public:
  std::string Caption(std::string_view c) const override { return Get(captions, c); }
  void SetCaption(std::string_view c, std::string_view v) override { captions[std::string(c)] = std::string(v); }
  std::string Text(std::string_view c) const override { return Get(texts, c); }
  void SetText(std::string_view c, const std::string& v) override { texts[std::string(c)] = v; }
  bool Checked(std::string_view c) const override { return Get(checks, c); }
  void SetChecked(std::string_view c, bool v) override { checks[std::string(c)] = v; }
  // Controls are enabled and visible until told otherwise.
  bool Enabled(std::string_view c) const override { return !Get(disabled, c); }
  // Stored inverted, so that a missing entry, which reads as false, means enabled. A test that
  // presets the map directly must write true to disable a control; hidden works the same way.
  void SetEnabled(std::string_view c, bool v) override { disabled[std::string(c)] = !v; }
  bool Visible(std::string_view c) const override { return !Get(hidden, c); }
  void SetVisible(std::string_view c, bool v) override { hidden[std::string(c)] = !v; }
  void SetForeColor(std::string_view c, Rgb v) override { foreColors[std::string(c)] = v; }
  Rgb ForeColor(std::string_view c) const override { return Get(foreColors, c); }
  void SetBackColor(std::string_view c, Rgb v) override { backColors[std::string(c)] = v; }
  double Left(std::string_view c) const override { return Get(lefts, c); }
  void SetLeft(std::string_view c, double v) override { lefts[std::string(c)] = v; }
  int Value(std::string_view c) const override { return Get(values, c); }
  void SetValue(std::string_view c, int v) override { values[std::string(c)] = v; }
  int TimerInterval(std::string_view t) const override { return Get(intervals, t); }
  void SetTimerInterval(std::string_view t, int ms) override {
    // The clamped interval is what reads back, not the one passed in. A value put straight into
    // the map skips the clamp.
    intervals[std::string(t)] = ClampTimerInterval(ms);
  }
  bool TimerEnabled(std::string_view t) const override { return Get(timersOn, t); }
  void SetTimerEnabled(std::string_view t, bool v) override { timersOn[std::string(t)] = v; }
  void Repaint(std::string_view c) override { ++repaints[std::string(c)]; }

  // The transparent std::less<> lets Get search with a string_view without building a string; the
  // setters need a real string because operator[] takes the key type.
  std::map<std::string, std::string, std::less<>> captions, texts;
  std::map<std::string, bool, std::less<>> checks, disabled, hidden, timersOn;
  std::map<std::string, Rgb, std::less<>> foreColors, backColors;
  std::map<std::string, double, std::less<>> lefts;
  std::map<std::string, int, std::less<>> values, intervals, repaints;

 private:
  template <class Map>
  static typename Map::mapped_type Get(const Map& map, std::string_view c) {
    const auto found = map.find(c);
    // A name not in the map gives an empty string, false, 0 or black, and the lookup adds no
    // entry, so a test can still tell from the map whether a property was set.
    return found == map.end() ? typename Map::mapped_type{} : found->second;
  }
};

}  // namespace qor8
