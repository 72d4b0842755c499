/*
 * Builds the timer and the warning lamp for an owed drive zero. Neither acts on its own at first:
 * the timer is set up but not started, and the lamp begins hidden.
 */
#include "common/ui/drive_zero_timer.h"

#include <QLabel>
#include <QString>
#include <QTimer>
#include <utility>

#include "board/drive_safety.h"
#include "common/ui/design_controls.h"
#include "common/ui/main_window.h"
#include "common/ui/timer_behind_boxes.h"

namespace qor8 {

void AddDriveZeroTimer(QObject& window, std::function<BoardContext()> board) {
  auto* timer = new QTimer(&window);
  timer->setObjectName(QString::fromLatin1(kTmrDriveZero.data(), static_cast<qsizetype>(kTmrDriveZero.size())));
  timer->setSingleShot(true);
  timer->setInterval(kDriveZeroRetryMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, board = std::move(board)] {
    RunArmedBehindBoxes(*timer, [&] {
      // The context is asked for at each firing, not kept from when the timer was added.
      BoardContext ctx = board();
      GuardHandler(ctx.dialogs, [&] { OnDriveZeroTimer(ctx); });
    });
  });
}

QLabel* AddDriveZeroLamp(DesignLayout& layout, QWidget& parent, QRectF twips) {
  const std::string name(kLblDriveZero);
  QLabel* lamp = AddDesignLabel(layout, parent, name.c_str(), kDriveZeroOwedLampText, twips, true);
  lamp->setWordWrap(true);
  lamp->setAlignment(Qt::AlignCenter);
  QFont font = lamp->font();
  font.setBold(true);
  lamp->setFont(font);
  SetControlColors(lamp, Qt::white, QColor(192, 0, 0));
  lamp->hide();
  // Raised over the siblings present now; a control added later would lie above it.
  lamp->raise();
  return lamp;
}

}  // namespace qor8
