#pragma once
// Once a press, for every key of the program: a key held down acts at its first press only, in
// every window and at every widget (a focused button's Space, Return or Enter at a default
// button, a button's letter in a box, the one-key commands), unless it steps a value (the zoom
// letters), which steps on at every repeat.
// The keyboard repeats a held key as more presses. The X server gives each repeat as a release
// and a press at one instant; the toolkit marks the pair as a repeat only when it finds the press
// already queued as it handles the release, and misses more of them the busier the machine. So a
// press is a repeat when it is marked, or when the same key was released at the very instant of
// the press (a finger's own presses never are). A repeat is dropped before any widget sees it; a
// release goes on, so a button held down by Space still clicks once.
// A press that follows a press of its key with no release between is a press of its own: the
// release went to a window that closed on the first press (Escape or Return on a box), or to
// another program.

#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

class QEvent;

namespace qor8 {

class HeldKeys {
 public:
  explicit HeldKeys(QString steppingKeys = {}) : steppingKeys_(std::move(steppingKeys)) {}

  // Fed every event of an application-wide event filter: true when the event is a repeated press
  // of a held key, or the shortcut override before one, and is to be dropped (the override then
  // taken, so no shortcut acts on it either).
  bool Repeat(QEvent& event);

 private:
  struct Press {
    int key;
    std::uint64_t time;
    bool repeat;
  };
  // True when the press of `key` at `time` is a repeat (`marked`: the toolkit says so). A press is
  // judged once however often it is seen (its shortcut override, the window, the widget and its
  // parents). A press with no time (sent by the program itself) is a repeat only when marked.
  bool Pressed(int key, std::uint64_t time, bool marked);
  bool Steps(const QEvent& event) const;

  QString steppingKeys_;
  std::optional<Press> released_;  // the last key released, and its time
  std::deque<Press> judged_;       // the last presses judged, newest last
};

}  // namespace qor8
