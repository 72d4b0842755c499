#pragma once
// A pointer button pressed, read from the X server's event as the window system hands it to the
// program's native event filters, before the toolkit routes it. A press on a window that a modal
// box blocks is dropped by the toolkit without any event of its own; only this sees it.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace qor8 {

struct NativePress {
  std::uint32_t button = 0;  // 1 is the left button
  std::uint32_t time = 0;    // the server's time of the press: one press reported twice has one time
};

// The press an X event reports: a core button press, or the X input extension's (which reports
// one press once per pointer device, all with the same time). Nothing for any other event, or on
// another window system.
std::optional<NativePress> NativeButtonPress(const QByteArray& eventType, const void* message);

}  // namespace qor8
