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

// `$QOR8_MAILBOX`; else `$XDG_DATA_HOME/Qor8/QorControl.dat`; else
// `$HOME/.local/share/Qor8/QorControl.dat`. Empty when none of them can be formed.
std::string ControlMailboxPath();
// The same into `path`, its space reused (a poll on every tick forms it without allocating).
void ControlMailboxPath(std::string& path);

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

// What a controller keeps of its mailbox from poll to poll, so that a poll allocates nothing
// once it has run: the reader of the file and the record to write back, whose space serves
// every poll (the mailbox is read twice a tick), and the mailbox whose folder was searched for
// the temporaries dead writers left, searched on the first replacement only (and again if the
// mailbox moves), not on each of the up to two replacements a pass. `own` is the text the
// mailbox holds that asks this program for nothing more: what it found there already
// (ClearMailbox) or wrote there itself (WriteOwnMailbox); none after a failed write or one of
// another program's text (ReplaceMailbox). ReadOwnText compares it with the text last read, for
// the poll's first read (ReadAndClearMailbox: no command taken from it), the stops looked at
// between polls (PeekMailbox: none) and the writes of the program's own after that first read
// (ReadOwnMailbox, ReadAndClearOwnMailbox: they replace nothing else). Every read and write
// through it first asks `guard`, if any: a mailbox another controller holds is neither read nor
// written, as if it were not there (70); one taken over from another controller holds nothing
// for this program (that one's codes, a record it left): the text found there counts as the
// program's own, as at launch.
struct KeptMailbox {
  // When the program started: a record changed since is a command of this session's.
  std::filesystem::file_time_type launchedAt = std::filesystem::file_time_type::clock::now();
  std::string cleanedFor;
  SeqReader reader;
  std::vector<MailboxItem> record;
  std::optional<std::string> own;
  MailboxGuard* guard = nullptr;
};

// The poll's first read. Reads the first `itemCount` items (1 command, 2 key, 3 level, 4
// frequency) into `record`: the command must be there, every later item is read only while the
// file has data left and otherwise keeps its value. Then replaces the file's content with
// `cleared`, one item a line, unless the file holds exactly the items of `cleared` already (no
// command or key was read), in which case it is neither written nor flushed.
// A mailbox that holds the program's own text (see KeptMailbox: its cleared record, a run-state
// code it wrote) holds no command: it is cleared all the same, `record` is left as it was and the
// result is false; true when `record` took another program's record.
// Raises the run-time error of the first failure (a missing file: 53 or 76, an empty one: 62,
// one longer than kMailboxMaxBytes or not a regular file: 75, a number item that is not a
// finite number and nothing else, such as a word, "nan", "inf" or an empty item: 13, one beyond
// a Single: 6); the file is then left as it was.
// A missing mailbox is never created.
bool ReadAndClearMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         const std::vector<MailboxItem>& cleared, KeptMailbox& cleaning);
// The same, searching the folder for stale temporaries on every replacement (and knowing no text
// of its own).
void ReadAndClearMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         const std::vector<MailboxItem>& cleared);

// The reading half of ReadAndClearMailbox: the file is left as it is.
struct MailboxShape {
  int itemsRead;  // items found in the file, 1 to itemCount
  bool moreLeft;  // the file holds more than those items
};
MailboxShape ReadMailbox(const std::string& path, MailboxRecord& record, int itemCount);
// The same through the controller's kept reader, which keeps the text read for ClearMailbox.
MailboxShape ReadMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         KeptMailbox& kept);

// Replaces the mailbox's content with `items`, one a line, as a text that is not the program's
// own (the rest of another program's record). Raises 53 when there is no mailbox (it is never
// created) and the writer's error when the replacement fails.
void ReplaceMailbox(const std::string& path, const std::vector<MailboxItem>& items,
                    KeptMailbox& cleaning);
void ReplaceMailbox(const std::string& path, const std::vector<MailboxItem>& items);

// The rewrite that ends a poll, after its actions, and any write of the program's own between
// polls: reads the mailbox as ReadAndClearMailbox does only when it holds the program's own text
// (see KeptMailbox), and then clears it as ReadAndClearMailbox does. Whatever another program
// wrote since the poll's first read is a record not yet acted on: it is left whole for the next
// poll, `record` untouched, and the result is false. Raises what ReadMailbox and ReplaceMailbox raise.
bool ReadAndClearOwnMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                            const std::vector<MailboxItem>& cleared, KeptMailbox& kept);
// The reading half of it: `record` gets the file's items, and the result their shape, only when
// it holds the program's own text; none (record untouched) for another program's record.
std::optional<MailboxShape> ReadOwnMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                                           KeptMailbox& kept);
// True when the text ReadMailbox last read through `kept` is the program's own (see KeptMailbox),
// which asks for nothing: no poll takes a code the program wrote itself for a command.
bool ReadOwnText(const KeptMailbox& kept);

// A record looked at without being taken, for the stops that act at once while a box holds the
// poll: its items, its action (RemoteAction; 0 for a command that is no whole number in
// 0..32767) and its key's first character in capitals (0 for none).
struct PeekedMailbox {
  MailboxRecord record;
  MailboxShape shape{0, false};
  int action = 0;
  int key = 0;
};
// False for a missing or malformed mailbox, and for the program's own text (ReadOwnText), which
// ask for nothing.
bool PeekMailbox(const std::string& path, int itemCount, KeptMailbox& kept, PeekedMailbox& peeked);
// Replaces a peeked record with what it asks beyond what acted at once: the command without its
// action when `actionDone`, the key unless `keyDone`, its level and frequency as they were. The
// rest is another program's record for the next poll (not the program's own). File errors are
// ignored: the mailbox is optional.
void LeaveMailboxRest(const std::string& path, const PeekedMailbox& peeked, bool actionDone, bool keyDone,
                      KeptMailbox& kept);

// Replaces the mailbox's content with `items` unless the text that ReadMailbox last read through
// `kept` holds exactly those items, read back as the items' own kinds (a number as a number, a
// text as a text) with nothing after them, so a poll that changed nothing writes nothing. Either
// way the mailbox then holds the program's own text. Called only after a read that took the
// file's record (the poll's first read) or found the program's own text there (ReadOwnMailbox).
// Raises what ReplaceMailbox raises.
void ClearMailbox(const std::string& path, const std::vector<MailboxItem>& items,
                  KeptMailbox& kept);

// At the program's launch, before its first poll and before any write of its own: a record last
// changed before the program started (`kept.launchedAt`) was left there by a session that died,
// or for another program, and asks this one for nothing, a start least of all. It is replaced with
// `cleared` as the program's own text; should that fail, the text found there counts as the
// program's own, so no poll takes a command from it, until it is replaced. A record changed since
// the program started is left for the first poll: a station that launches the controller and then
// commands it loses nothing. No mailbox, nothing: it is never created. Fails silently: the
// mailbox is optional.
void ClearMailboxAtLaunch(const std::string& path, const std::vector<MailboxItem>& cleared, KeptMailbox& kept);

// Replaces the mailbox's content with `items` whatever it holds, as the program's own text: only
// where the program takes no record from the mailbox (the sine controller's run-state code while
// it polls none). Raises what ReplaceMailbox raises.
void WriteOwnMailbox(const std::string& path, const std::vector<MailboxItem>& items, KeptMailbox& kept);

}  // namespace qor8
