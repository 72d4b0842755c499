#include "common/control_mailbox.h"

#include <sys/stat.h>

#include <cstdlib>

#include "common/checked.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"

namespace qor8 {
namespace {

// The file `path` names, through any links; `path` itself when it is no link.
std::string LinkedFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

}  // namespace

std::string ControlMailboxPath() {
  std::string path;
  ControlMailboxPath(path);
  return path;
}

void ControlMailboxPath(std::string& path) {
  const char* mailbox = std::getenv("QOR8_MAILBOX");
  if (mailbox != nullptr && *mailbox != '\0') {
    path.assign(mailbox);
    return;
  }
  UserDataFolder(path);
  if (!path.empty()) path.append("/QorControl.dat");
}

std::string UserDataFolder() {
  std::string path;
  UserDataFolder(path);
  return path;
}

void UserDataFolder(std::string& path) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data != nullptr && *data == '/') {
    path.assign(data).append("/Qor8");
  } else if (home != nullptr && *home == '/') {
    path.assign(home).append("/.local/share/Qor8");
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

bool ControlMailbox::TakenOver(const std::string& path) const {
  if (guard_ == nullptr) return false;
  const MailboxGuard::Use use = guard_->MayUse(path);
  if (use == MailboxGuard::Use::kRefused) Raise(kErrPermissionDenied);
  return use == MailboxGuard::Use::kTakenOver;
}

MailboxShape ControlMailbox::Read(const std::string& path, MailboxRecord& record, int itemCount) {
  if (path.empty()) Raise(kErrBadFileName);
  reader_.Close();  // a failed open leaves nothing of an earlier read to compare against
  const bool takenOver = TakenOver(path);
  reader_.Open(path, kMailboxMaxBytes);
  // Another controller's codes and records ask this program for nothing, as at launch.
  if (takenOver) own_ = reader_.Text();
  // Every number item must read as a finite number: a record holding a word, "nan", "inf" or
  // an empty item there was not written by a controller's partner and is not acted on (13).
  record.Command = reader_.ReadNumberOnly();
  int itemsRead = 1;
  if (itemCount >= 2 && reader_.HasData()) {
    record.Key = reader_.ReadText();
    itemsRead = 2;
  }
  if (itemCount >= 3 && reader_.HasData()) {
    record.Level = reader_.ReadNumberOnly();
    itemsRead = 3;
  }
  if (itemCount >= 4 && reader_.HasData()) {
    record.Frequency = reader_.ReadNumberOnly();
    itemsRead = 4;
  }
  return MailboxShape{itemsRead, reader_.HasData()};
}

std::string ControlMailbox::Write(const std::string& path, const std::vector<MailboxItem>& items) {
  if (path.empty()) Raise(kErrBadFileName);
  TakenOver(path);
  // Replaced only while it is there: the writer would otherwise create it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(kErrFileNotFound);
  // A mailbox named through a link is the file the link names: replacing the link itself would
  // leave the other program writing where no controller reads.
  const std::string file = LinkedFile(path);
  // The folder is searched for what dead writers left on the first replacement only (and again
  // if the mailbox moves), not on each of the up to two a pass.
  if (cleanedFor_ != file) {
    RemoveStaleTemporaries(FolderOf(file));
    cleanedFor_ = file;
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

void ControlMailbox::ClearAtLaunch(const std::string& path, const std::vector<MailboxItem>& cleared) {
  try {
    if (path.empty()) return;
    reader_.Close();
    TakenOver(path);
    reader_.Open(path, kMailboxMaxBytes);
  } catch (const RunTimeError&) {
    return;  // none, or none a poll reads
  }
  // Written since the launch: a command. A date past the present is no proof of it (a clock set
  // back, a file copied from a machine whose clock runs ahead): such a record is cleared.
  std::error_code error;
  const auto changed = std::filesystem::last_write_time(path, error);
  if (!error && changed > launchedAt_ && changed <= std::filesystem::file_time_type::clock::now()) return;
  const std::string left = reader_.Text();
  try {
    WriteOwn(path, cleared);
  } catch (const RunTimeError&) {
    own_ = left;
  }
}

bool ControlMailbox::ReadWhose(const std::string& path, MailboxRecord& record, int itemCount, bool own) {
  MailboxRecord read = record;
  Read(path, read, itemCount);
  if (LastReadOwn() != own) return false;
  record = read;
  return true;
}

bool ControlMailbox::ReadRecord(const std::string& path, MailboxRecord& record, int itemCount) {
  return ReadWhose(path, record, itemCount, false);
}

void ControlMailbox::Clear(const std::string& path, const std::vector<MailboxItem>& cleared) {
  bool held = reader_.IsOpen();
  if (held) reader_.Rewind();
  for (const MailboxItem& item : cleared) {
    if (!held || !reader_.HasData()) {
      held = false;
      break;
    }
    held = item.isText ? reader_.ReadText() == item.text : reader_.ReadSingle() == item.number;
  }
  held = held && !reader_.HasData();
  if (held) {
    own_ = reader_.Text();
    return;
  }
  WriteOwn(path, cleared);
}

bool ControlMailbox::ReadAndClearOwn(const std::string& path, MailboxRecord& record, int itemCount,
                                     const std::vector<MailboxItem>& cleared) {
  if (!ReadWhose(path, record, itemCount, true)) return false;
  Clear(path, cleared);
  return true;
}

bool ControlMailbox::Peek(const std::string& path, int itemCount, PeekedMailbox& peeked) {
  try {
    peeked.shape = Read(path, peeked.record, itemCount);
  } catch (const RunTimeError&) {
    return false;
  }
  if (LastReadOwn()) return false;
  const float command = peeked.record.Command;
  peeked.action = command >= -0.5f && command <= 32767.0f ? RemoteAction(command) : 0;
  const std::string& key = peeked.record.Key;
  const int first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  peeked.key = first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first;
  return true;
}

void ControlMailbox::LeaveRest(const std::string& path, const PeekedMailbox& peeked, bool actionDone,
                               bool keyDone) {
  const MailboxRecord& record = peeked.record;
  const float command = actionDone ? static_cast<float>(RemoteCommandCode(record.Command) & ~7) : record.Command;
  std::vector<MailboxItem> rest{MailboxItem{false, command, {}},
                                MailboxItem{true, 0, keyDone ? std::string() : record.Key}};
  if (peeked.shape.itemsRead >= 3) rest.push_back(MailboxItem{false, record.Level, {}});
  if (peeked.shape.itemsRead >= 4) rest.push_back(MailboxItem{false, record.Frequency, {}});
  own_.reset();
  try {
    Write(path, rest);
  } catch (const RunTimeError&) {
  }
}

void ControlMailbox::WriteOwn(const std::string& path, const std::vector<MailboxItem>& items) {
  own_.reset();
  own_ = Write(path, items);
}

}  // namespace qor8
