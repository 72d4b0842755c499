#pragma once
// The View-menu items of `frmMok` that only the display reads (the engine's own are in
// shock_ports.h).

#include <string_view>

namespace qor8 {

inline constexpr std::string_view kMnuViewAbort = "mnuViewAbort";  // "&Abort Limits"
inline constexpr std::string_view kMnuViewAcc = "mnuViewAcc";      // "Acceleration"
inline constexpr std::string_view kMnuViewVel = "mnuViewVel";      // "&Velocity"
inline constexpr std::string_view kMnuViewDisp = "mnuViewDisp";    // "&Displacement"

}  // namespace qor8
