#include "common/control_mailbox.h"

#include <sys/stat.h>

#include <cstdlib>

#include "common/checked.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"

namespace qor8 {
namespace {

// Raises 70 when `kept`'s guard keeps this program off the mailbox; true when it has just taken
// the mailbox over from another controller.
bool CheckGuard(const std::string& path, const KeptMailbox& kept) {
  if (kept.guard == nullptr) return false;
  const MailboxGuard::Use use = kept.guard->MayUse(path);
  if (use == MailboxGuard::Use::kRefused) Raise(kErrPermissionDenied);
  return use == MailboxGuard::Use::kTakenOver;
}

// The file `path` names, through any links; `path` itself when it is no link.
std::string LinkedFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

// Writes `items`, one a line, over the mailbox; returns the text written. Raises 53 when there is
// no mailbox and the writer's error when the replacement fails (the file is then as it was).
std::string WriteItems(const std::string& path, const std::vector<MailboxItem>& items, KeptMailbox& kept) {
  if (path.empty()) Raise(kErrBadFileName);
  CheckGuard(path, kept);
  // Replaced only while it is there: the writer would otherwise create it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(kErrFileNotFound);
  // A mailbox named through a link is the file the link names: replacing the link itself would
  // leave the other program writing where no controller reads.
  const std::string file = LinkedFile(path);
  if (kept.cleanedFor != file) {
    RemoveStaleTemporaries(FolderOf(file));
    kept.cleanedFor = file;
  }
  // Exchanged, not kept: no disk wait.
  SeqWriter writer(file, SeqWriter::Durability::kRenameOnly, SeqWriter::StaleTemporaries::kLeft);
  for (const MailboxItem& item : items) {
    if (item.isText) {
      writer.WriteLine(item.text);
    } else {
      writer.WriteLine(item.number);
    }
  }
  writer.Commit();
  return writer.Content();
}

}  // namespace

std::string ControlMailboxPath() {
  std::string path;
  ControlMailboxPath(path);
  return path;
}

void ControlMailboxPath(std::string& path) {
  const char* mailbox = std::getenv("QOR8_MAILBOX");
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (mailbox != nullptr && *mailbox != '\0') {
    path.assign(mailbox);
  } else if (data != nullptr && *data == '/') {
    path.assign(data).append("/Qor8/QorControl.dat");
  } else if (home != nullptr && *home == '/') {
    path.assign(home).append("/.local/share/Qor8/QorControl.dat");
  } else {
    path.clear();
  }
}

std::int32_t RemoteCommandCode(float command) { return CLng(command); }

int RemoteAction(float command) {
  const int action = RemoteCommandCode(command) & 7;
  return action >= 1 && action <= 4 ? action : 0;
}

bool RemoteLevelBit(float command) { return (RemoteCommandCode(command) & 16) != 0; }
bool RemoteFrequencyBit(float command) { return (RemoteCommandCode(command) & 32) != 0; }

bool ReadAndClearMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         const std::vector<MailboxItem>& cleared, KeptMailbox& cleaning) {
  MailboxRecord read = record;
  ReadMailbox(path, read, itemCount, cleaning);
  const bool others = !ReadOwnText(cleaning);
  if (others) record = read;
  ClearMailbox(path, cleared, cleaning);
  return others;
}

bool ReadOwnText(const KeptMailbox& kept) { return kept.own == kept.reader.Text(); }

std::optional<MailboxShape> ReadOwnMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                                           KeptMailbox& kept) {
  MailboxRecord read = record;
  const MailboxShape shape = ReadMailbox(path, read, itemCount, kept);
  if (!ReadOwnText(kept)) return std::nullopt;
  record = read;
  return shape;
}

bool ReadAndClearOwnMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                            const std::vector<MailboxItem>& cleared, KeptMailbox& kept) {
  if (!ReadOwnMailbox(path, record, itemCount, kept)) return false;
  ClearMailbox(path, cleared, kept);
  return true;
}

bool PeekMailbox(const std::string& path, int itemCount, KeptMailbox& kept, PeekedMailbox& peeked) {
  try {
    peeked.shape = ReadMailbox(path, peeked.record, itemCount, kept);
  } catch (const RunTimeError&) {
    return false;
  }
  if (ReadOwnText(kept)) return false;
  const float command = peeked.record.Command;
  peeked.action = command >= -0.5f && command <= 32767.0f ? RemoteAction(command) : 0;
  const std::string& key = peeked.record.Key;
  const int first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  peeked.key = first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first;
  return true;
}

void LeaveMailboxRest(const std::string& path, const PeekedMailbox& peeked, bool actionDone, bool keyDone,
                      KeptMailbox& kept) {
  const MailboxRecord& record = peeked.record;
  const float command = actionDone ? static_cast<float>(RemoteCommandCode(record.Command) & ~7) : record.Command;
  std::vector<MailboxItem> rest{MailboxItem{false, command, {}},
                                MailboxItem{true, 0, keyDone ? std::string() : record.Key}};
  if (peeked.shape.itemsRead >= 3) rest.push_back(MailboxItem{false, record.Level, {}});
  if (peeked.shape.itemsRead >= 4) rest.push_back(MailboxItem{false, record.Frequency, {}});
  try {
    ReplaceMailbox(path, rest, kept);
  } catch (const RunTimeError&) {
  }
}

void ReadAndClearMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         const std::vector<MailboxItem>& cleared) {
  KeptMailbox cleaning;
  ReadAndClearMailbox(path, record, itemCount, cleared, cleaning);
}

MailboxShape ReadMailbox(const std::string& path, MailboxRecord& record, int itemCount) {
  KeptMailbox kept;
  return ReadMailbox(path, record, itemCount, kept);
}

MailboxShape ReadMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         KeptMailbox& kept) {
  if (path.empty()) Raise(kErrBadFileName);
  SeqReader& reader = kept.reader;
  reader.Close();  // a failed open leaves nothing of an earlier read to compare against
  const bool takenOver = CheckGuard(path, kept);
  reader.Open(path, kMailboxMaxBytes);
  if (takenOver) kept.own = reader.Text();
  // Every number item must read as a finite number: a record holding a word, "nan", "inf" or
  // an empty item there was not written by a controller's partner and is not acted on (13).
  record.Command = reader.ReadNumberOnly();
  int itemsRead = 1;
  if (itemCount >= 2 && reader.HasData()) {
    record.Key = reader.ReadText();
    itemsRead = 2;
  }
  if (itemCount >= 3 && reader.HasData()) {
    record.Level = reader.ReadNumberOnly();
    itemsRead = 3;
  }
  if (itemCount >= 4 && reader.HasData()) {
    record.Frequency = reader.ReadNumberOnly();
    itemsRead = 4;
  }
  return MailboxShape{itemsRead, reader.HasData()};
}

void ReplaceMailbox(const std::string& path, const std::vector<MailboxItem>& items,
                    KeptMailbox& cleaning) {
  cleaning.own.reset();
  WriteItems(path, items, cleaning);
}

void ReplaceMailbox(const std::string& path, const std::vector<MailboxItem>& items) {
  KeptMailbox cleaning;
  ReplaceMailbox(path, items, cleaning);
}

void ClearMailbox(const std::string& path, const std::vector<MailboxItem>& items,
                  KeptMailbox& kept) {
  SeqReader& read = kept.reader;
  bool held = read.IsOpen();
  if (held) read.Rewind();
  for (const MailboxItem& item : items) {
    if (!held || !read.HasData()) {
      held = false;
      break;
    }
    held = item.isText ? read.ReadText() == item.text : read.ReadSingle() == item.number;
  }
  held = held && !read.HasData();
  if (held) {
    kept.own = read.Text();
    return;
  }
  WriteOwnMailbox(path, items, kept);
}

void ClearMailboxAtLaunch(const std::string& path, const std::vector<MailboxItem>& cleared, KeptMailbox& kept) {
  SeqReader& reader = kept.reader;
  try {
    if (path.empty()) return;
    reader.Close();
    CheckGuard(path, kept);
    reader.Open(path, kMailboxMaxBytes);
  } catch (const RunTimeError&) {
    return;  // none, or none a poll reads
  }
  // Written since the launch: a command. A date past the present is no proof of it (a clock set
  // back, a file copied from a machine whose clock runs ahead): such a record is cleared.
  std::error_code error;
  const auto changed = std::filesystem::last_write_time(path, error);
  if (!error && changed > kept.launchedAt && changed <= std::filesystem::file_time_type::clock::now()) return;
  const std::string left = reader.Text();
  try {
    WriteOwnMailbox(path, cleared, kept);
  } catch (const RunTimeError&) {
    kept.own = left;
  }
}

void WriteOwnMailbox(const std::string& path, const std::vector<MailboxItem>& items, KeptMailbox& kept) {
  kept.own.reset();
  kept.own = WriteItems(path, items, kept);
}

}  // namespace qor8
