#pragma once
// Once a press, for every key of the program: a key held down acts at its first press only, in
// every window and at every widget (a focused button's Space, Return or Enter at a default
// button, a button's letter in a box, the one-key commands), unless it steps a value (the zoom
// letters), which steps on at every repeat.
// The keyboard repeats a held key as more presses. The X server gives each repeat as a release
// and a press at one instant; the toolkit marks the pair as a repeat only when it finds the press
// already queued as it handles the release, and misses more of them the busier the machine. So
// a press is a repeat when it is marked, when the same key was released at the very instant of
// the press (a finger's own presses never are), or when its key is still down (pressed, not
// released since). A repeat is dropped before any widget sees it; a release goes on, so a button
// held down by Space still clicks once.
// The presses and releases are followed as the X server reports them, in its order, before the
// toolkit drops some (a release on a window a box blocks): a release lost there would leave its
// key down and the next press of it, an abort, unheard. Keys the window system does not report
// (sent by the program itself) are followed as the toolkit hands them on.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

class QEvent;

namespace qor8 {

// The presses and releases of the keys in the order they came: which presses are repeats.
class KeyStream {
 public:
  // True when the press of `key` at `time` is a repeat (`marked`: the toolkit says so). A press
  // with no time (sent by the program itself) is a repeat only when marked.
  bool Pressed(std::uint64_t key, std::uint64_t time, bool marked);
  void Released(std::uint64_t key, std::uint64_t time);
  // Every key let go: the program lost the keyboard, and with it the releases to come.
  void Forget() { down_.clear(); }
  // The judgement of a press seen before, when it was: a press is judged once however often it
  // is seen (its shortcut override, the window, the widget and its parents).
  std::optional<bool> Judged(std::uint64_t key, std::uint64_t time) const;

 private:
  struct Press {
    std::uint64_t key;
    std::uint64_t time;
    bool repeat;
  };
  std::map<std::uint64_t, std::uint64_t> down_;  // the keys down, each with the time of its last press
  std::optional<Press> released_;                // the last key released, and its time
  std::deque<Press> judged_;                     // the last presses judged, newest last
};

class HeldKeys {
 public:
  explicit HeldKeys(QString steppingKeys = {}) : steppingKeys_(std::move(steppingKeys)) {}

  // Fed every event of an application-wide event filter: true when the event is a repeated press
  // of a held key, or the shortcut override before one, and is to be dropped (the override then
  // taken, so no shortcut acts on it either).
  bool Repeat(QEvent& event);
  // Fed every event of the window system (a native event filter), before the toolkit's handling.
  void NativeEvent(const QByteArray& eventType, const void* message);

 private:
  bool Steps(const QEvent& event) const;

  QString steppingKeys_;
  KeyStream native_;   // as the window system reported the keys
  KeyStream handed_;   // the keys it did not report, as the toolkit handed them on
};

}  // namespace qor8
