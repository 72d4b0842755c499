/*
 * Tells the repeats of a held key from first presses. Repeat notes the latest release and has
 * Pressed judge each press against it; the verdict is kept, so later sightings of one press get
 * the same answer. Steps then exempts the stepping letters.
 */
#include "common/ui/held_keys.h"

#include <QKeyEvent>
#include <algorithm>

namespace qor8 {
namespace {

constexpr std::size_t kPressesKept = 16;  // the sightings of one press come one after another

}  // namespace

bool HeldKeys::Repeat(QEvent& event) {
  const QEvent::Type type = event.type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (type == QEvent::KeyRelease) {
    released_ = Press{key.key(), key.timestamp(), false};
    return false;
  }
  if (!Pressed(key.key(), key.timestamp(), key.isAutoRepeat()) || Steps(event)) return false;
  if (type == QEvent::ShortcutOverride) event.accept();
  return true;
}

bool HeldKeys::Pressed(int key, std::uint64_t time, bool marked) {
  // Presses without a time would all match one another, so they are neither looked up nor kept.
  if (time == 0) return marked;
  const auto seen = std::find_if(judged_.rbegin(), judged_.rend(),
                                 [&](const Press& p) { return p.key == key && p.time == time; });
  if (seen != judged_.rend()) return seen->repeat || marked;
  // A key released at 5000 and pressed at 5000 repeats; pressed at 5001 it does not.
  const bool repeat = marked || (released_ && released_->key == key && released_->time == time);
  judged_.push_back({key, time, repeat});
  if (judged_.size() > kPressesKept) judged_.pop_front();
  return repeat;
}

bool HeldKeys::Steps(const QEvent& event) const {
  const auto& key = static_cast<const QKeyEvent&>(event);
  const QString text = key.text();
  return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) && text.size() == 1 &&
         steppingKeys_.contains(text.at(0));
}

}  // namespace qor8
