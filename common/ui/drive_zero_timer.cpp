#include "common/ui/drive_zero_timer.h"

#include <QString>
#include <QTimer>
#include <utility>

#include "board/drive_safety.h"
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
      BoardContext ctx = board();
      GuardHandler(ctx.dialogs, [&] { OnDriveZeroTimer(ctx); });
    });
  });
}

}  // namespace qor8
