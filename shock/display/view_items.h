#pragma once
// The View-menu items of `frmMok` that only the display reads (the engine's own are in
// shock_ports.h), and the axis labels it writes.

#include <string_view>

namespace qor8 {

inline constexpr std::string_view kMnuViewAbort = "mnuViewAbort";  // "&Abort Limits"
inline constexpr std::string_view kMnuViewAcc = "mnuViewAcc";      // "Acceleration"
inline constexpr std::string_view kMnuViewVel = "mnuViewVel";      // "&Velocity"
inline constexpr std::string_view kMnuViewDisp = "mnuViewDisp";    // "&Displacement"

// The plot's axis numbers beside it: `lblY0` to `lblY10`, one on each level grid line from the
// top, and `lblX0` to `lblX5`, one on every second time grid line from the left.
inline constexpr int kLevelAxisLabels = 11;
inline constexpr int kTimeAxisLabels = 6;

// Whether channel k (1 to 16) belongs to the group P(109) shows: 0 all, 1 channels 1-8, 2 9-16.
inline bool ChannelGroupShown(float group, int k) {
  return k <= 8 ? (group == 0 || group == 1) : (group == 0 || group == 2);
}

}  // namespace qor8
