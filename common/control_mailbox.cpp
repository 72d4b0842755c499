#include "common/control_mailbox.h"

#include <sys/stat.h>

#include <cstdlib>

#include "common/checked.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"

namespace qor8 {

std::string ControlMailboxPath() {
  const char* mailbox = std::getenv("QOR8_MAILBOX");
  if (mailbox != nullptr && *mailbox != '\0') return mailbox;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data == '/') return std::string(data) + "/Qor8/QorControl.dat";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return std::string(home) + "/.local/share/Qor8/QorControl.dat";
  return {};
}

std::int32_t RemoteCommandCode(float command) { return CLng(command); }

int RemoteAction(float command) {
  const int action = RemoteCommandCode(command) & 7;
  return action >= 1 && action <= 4 ? action : 0;
}

bool RemoteLevelBit(float command) { return (RemoteCommandCode(command) & 16) != 0; }
bool RemoteFrequencyBit(float command) { return (RemoteCommandCode(command) & 32) != 0; }

void ReadAndClearMailbox(const std::string& path, MailboxRecord& record, int itemCount,
                         const std::vector<MailboxItem>& cleared) {
  ReadMailbox(path, record, itemCount);
  ReplaceMailbox(path, cleared);
}

void ReadMailbox(const std::string& path, MailboxRecord& record, int itemCount) {
  if (path.empty()) Raise(kErrBadFileName);
  SeqReader reader(path);
  record.Command = reader.ReadSingle();
  if (itemCount >= 2 && reader.HasData()) record.Key = reader.ReadText();
  if (itemCount >= 3 && reader.HasData()) record.Level = reader.ReadSingle();
  if (itemCount >= 4 && reader.HasData()) record.Frequency = reader.ReadSingle();
  reader.Close();
}

void ReplaceMailbox(const std::string& path, const std::vector<MailboxItem>& items) {
  if (path.empty()) Raise(kErrBadFileName);
  // Replaced only while it is there: the writer would otherwise create it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(kErrFileNotFound);
  SeqWriter writer(path, SeqWriter::Durability::kRenameOnly);  // exchanged, not kept: no disk wait
  for (const MailboxItem& item : items) {
    if (item.isText) {
      writer.WriteLine(item.text);
    } else {
      writer.WriteLine(item.number);
    }
  }
  writer.Commit();
}

}  // namespace qor8
