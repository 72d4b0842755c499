#pragma once
// The remote-control mailbox that another program writes and the controllers read and clear.
// One item a line: the command, the key text and, for the shock and sine controllers, the
// level and the frequency (the sine controller also writes its present level and frequency).
// The file is only ever replaced, never created: no mailbox, no remote control.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/seq_file.h"

namespace qor8 {

// `$QOR8_MAILBOX`; else "QorControl.dat" in the user's data folder (UserDataFolder). Empty when
// none of them can be formed.
std::string ControlMailboxPath();
// The same into `path`, its space reused (a poll on every tick forms it without allocating).
void ControlMailboxPath(std::string& path);

// The controllers' folder among the user's data, which a logout or a reboot keeps:
// `$XDG_DATA_HOME/Qor8`; else `$HOME/.local/share/Qor8`. Empty when neither can be formed (a
// path that is not absolute). It may not be there yet.
std::string UserDataFolder();
void UserDataFolder(std::string& path);

// The items a controller reads, in file order.
struct MailboxRecord {
  float Command = 0;
  std::string Key;
  float Level = 0;
  float Frequency = 0;
};

// The command rounded to a whole number (halves to even); raises 6 when it does not fit a Long.
std::int32_t RemoteCommandCode(float command);
// Bits 0 to 2 of the command: 1 to 4 select an action, anything else 0.
int RemoteAction(float command);
// Bit 4 (the mailbox level) and bit 5 (the mailbox frequency).
bool RemoteLevelBit(float command);
bool RemoteFrequencyBit(float command);

// The highest level in g a controller takes from the mailbox, whatever its own limits say: a
// number beyond it is taken for a writer's mistake, which would drive the shaker to its limits.
inline constexpr float kHighestMailboxLevel = 200.0f;

// The record is a few short lines; a longer file is not a record, and reading it whole on
// every tick would starve the control loop.
inline constexpr std::size_t kMailboxMaxBytes = 4096;

// One item of the record a controller writes back.
struct MailboxItem {
  bool isText = false;
  float number = 0;
  std::string text;
};

// Who may read and write a controller's mailbox: one mailbox serves one controller at a time
// (common/ui/controller_lock.h). A mailbox kept with no guard is free to use (a program's parts
// run on their own).
class MailboxGuard {
 public:
  enum class Use {
    kRefused,    // another controller holds the mailbox
    kHeld,       // this program's to use
    kTakenOver,  // this program's from now, after another controller held it
  };
  virtual ~MailboxGuard() = default;
  // Whether this program may read and write the mailbox at `path` now, taking it where no other
  // controller holds it.
  virtual Use MayUse(const std::string& path) = 0;
};

// How much of a record was read: the items found (1 to the count asked for) and whether the
// file holds more.
struct MailboxShape {
  int itemsRead;
  bool moreLeft;
};

// A record looked at without being taken: its items, its action (RemoteAction; 0 for a command
// that is no whole number in 0..32767) and its key's first character in capitals (0 for none).
struct PeekedMailbox {
  MailboxRecord record;
  MailboxShape shape{0, false};
  int action = 0;
  int key = 0;
};

// One program's mailbox. A text the program wrote there itself, or found there at launch (or on
// taking the mailbox over from another controller), is its own and asks it for nothing: no read
// takes a command from it. The reader's space and the program's own text are kept from poll to
// poll, so a poll allocates nothing once running. Every read and write first asks the guard, if
// set: a mailbox another controller holds is neither read nor written (70). A missing mailbox is
// never created, and one named through a link is written where the link points.
class ControlMailbox {
 public:
  // When the program started: a record changed since is a command of this session's.
  void SetLaunchedAt(std::filesystem::file_time_type launchedAt) { launchedAt_ = launchedAt; }
  void SetGuard(MailboxGuard* guard) { guard_ = guard; }
  MailboxGuard* Guard() const { return guard_; }

  // At the launch, before the first poll: a record last changed before the program started (or
  // dated past the present) was left by a dead session or for another program and is replaced
  // with `cleared`; should that fail, what stands there counts as the program's own. A record
  // changed since is left for the first poll. Fails silently: the mailbox is optional.
  void ClearAtLaunch(const std::string& path, const std::vector<MailboxItem>& cleared);

  // The poll's first read, of the first `itemCount` items (1 command, 2 key, 3 level, 4
  // frequency): the command must be there, a later item is read only while the file has data
  // left. True when it is another program's record, `record` then holding its items (an item not
  // there keeps its value); false for the program's own text, `record` untouched. Clear follows.
  // Raises the first failure's error, the file left as it was: a missing file 53 or 76, an empty
  // one 62, one longer than kMailboxMaxBytes or not a regular file 75, a number item that is not
  // a finite number and nothing else 13, one beyond a Single 6.
  bool ReadRecord(const std::string& path, MailboxRecord& record, int itemCount);
  // Leaves `cleared` in the mailbox as the program's own text, written only when the text last
  // read does not hold exactly those items (read back as their own kinds, nothing after them): a
  // poll that changed nothing writes nothing. Raises 53 for no mailbox, else the writer's error.
  void Clear(const std::string& path, const std::vector<MailboxItem>& cleared);
  // After the poll's actions, and for a write of the program's own between polls: reads (into
  // `record`) and clears the mailbox as above only while it holds the program's own text (true).
  // A record another program wrote since is left whole for the next poll: false.
  bool ReadAndClearOwn(const std::string& path, MailboxRecord& record, int itemCount,
                       const std::vector<MailboxItem>& cleared);

  // For the stops that act at once while a box holds the poll: another program's record looked
  // at without being taken. False for a missing or malformed mailbox and the program's own text.
  bool Peek(const std::string& path, int itemCount, PeekedMailbox& peeked);
  // Replaces a peeked record with what it asks beyond what acted at once (the command without
  // its action when `actionDone`, the key unless `keyDone`, level and frequency as they were):
  // another program's record for the next poll. File errors are ignored.
  void LeaveRest(const std::string& path, const PeekedMailbox& peeked, bool actionDone, bool keyDone);

  // Replaces the content with `items` whatever it holds, as the program's own text: where no
  // record is taken from the mailbox (the sine controller's run-state code while it polls none).
  // Raises what Clear raises.
  void WriteOwn(const std::string& path, const std::vector<MailboxItem>& items);

 private:
  // Raises 70 when the guard refuses; true when the mailbox has just been taken over.
  bool TakenOver(const std::string& path) const;
  MailboxShape Read(const std::string& path, MailboxRecord& record, int itemCount);
  // Reads the mailbox, its items taken into `record` only when it is (`own`) or is not the
  // program's own text; whether they were.
  bool ReadWhose(const std::string& path, MailboxRecord& record, int itemCount, bool own);
  bool LastReadOwn() const { return own_ == reader_.Text(); }
  // Writes `items`, one a line, over the mailbox and returns the text written.
  std::string Write(const std::string& path, const std::vector<MailboxItem>& items);

  std::filesystem::file_time_type launchedAt_ = std::filesystem::file_time_type::clock::now();
  MailboxGuard* guard_ = nullptr;
  SeqReader reader_;                // the last read, its text space reused
  std::optional<std::string> own_;  // the program's own text, none when not known
  std::string cleanedFor_;          // the file whose folder was searched for dead writers' temporaries
};

}  // namespace qor8
