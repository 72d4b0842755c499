#include "common/ui/qt_clock.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

namespace qor8 {

double QtClock::SecondsSinceMidnight() const {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

std::int32_t QtClock::Today() const {
  return static_cast<std::int32_t>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

std::uint32_t QtClock::Milliseconds() const {
  QElapsedTimer timer;
  timer.start();
  return static_cast<std::uint32_t>(timer.msecsSinceReference());
}

StdRandom::StdRandom()
    : engine_(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch())) {}

float StdRandom::Next() {
  // The top 24 bits give every float step of [0, 1) and never round up to 1, which
  // std::uniform_real_distribution<float> can do.
  return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace qor8
