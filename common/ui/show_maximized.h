#pragma once
// Shows a top-level window maximised. Without a window manager (a bare X server, the
// offscreen platform) a maximise request does nothing, so the window is first sized to the
// screen's available area.

#include <QWidget>

namespace qor8 {

void ShowMaximized(QWidget& window);

}  // namespace qor8
