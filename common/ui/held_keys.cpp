#include "common/ui/held_keys.h"

#include <QApplicationStateChangeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

#include "common/ui/native_press.h"

namespace qor8 {
namespace {

constexpr std::size_t kPressesKept = 64;  // far more than the toolkit is ever behind the server
constexpr std::uint64_t kScanCode = std::uint64_t{1} << 32;

// A key as the window system names it (its scan code), else as the toolkit does.
std::uint64_t KeyOf(const QKeyEvent& key) {
  return key.nativeScanCode() != 0 ? kScanCode | key.nativeScanCode() : static_cast<std::uint32_t>(key.key());
}

}  // namespace

bool KeyStream::Pressed(std::uint64_t key, std::uint64_t time, bool marked) {
  if (time == 0) return marked;
  if (const auto judged = Judged(key, time)) return *judged || marked;
  const bool repeat = marked || down_.count(key) != 0 || (released_ && released_->key == key && released_->time == time);
  down_[key] = time;
  judged_.push_back({key, time, repeat});
  if (judged_.size() > kPressesKept) judged_.pop_front();
  return repeat;
}

void KeyStream::Released(std::uint64_t key, std::uint64_t time) {
  down_.erase(key);
  released_ = Press{key, time, false};
}

std::optional<bool> KeyStream::Judged(std::uint64_t key, std::uint64_t time) const {
  const auto press = std::find_if(judged_.rbegin(), judged_.rend(),
                                  [&](const Press& p) { return p.key == key && p.time == time; });
  if (press == judged_.rend()) return std::nullopt;
  return press->repeat;
}

bool HeldKeys::Repeat(QEvent& event) {
  const QEvent::Type type = event.type();
  if (type == QEvent::ApplicationStateChange &&
      static_cast<QApplicationStateChangeEvent&>(event).applicationState() != Qt::ApplicationActive) {
    native_.Forget();  // the releases go to another program now
    handed_.Forget();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  const std::uint64_t id = KeyOf(key);
  std::optional<bool> repeat = native_.Judged(id, key.timestamp());
  if (repeat) {
    if (type == QEvent::KeyRelease) return false;
    *repeat = *repeat || key.isAutoRepeat();
  } else if (type == QEvent::KeyRelease) {
    handed_.Released(id, key.timestamp());
    return false;
  } else {
    repeat = handed_.Pressed(id, key.timestamp(), key.isAutoRepeat());
  }
  if (!*repeat || Steps(event)) return false;
  if (type == QEvent::ShortcutOverride) event.accept();
  return true;
}

void HeldKeys::NativeEvent(const QByteArray& eventType, const void* message) {
  const std::optional<NativeKey> key = NativeKeyEvent(eventType, message);
  if (!key) return;
  const std::uint64_t id = kScanCode | key->code;
  if (key->press) {
    native_.Pressed(id, key->time, false);
  } else {
    native_.Released(id, key->time);
  }
}

bool HeldKeys::Steps(const QEvent& event) const {
  const auto& key = static_cast<const QKeyEvent&>(event);
  const QString text = key.text();
  return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) && text.size() == 1 &&
         steppingKeys_.contains(text.at(0));
}

}  // namespace qor8
