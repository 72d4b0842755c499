#include "common/ui/controller_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace qor8 {

namespace {

constexpr const char* kLockFileName = "Qor8Controller.lock";

// Whoever shares a mailbox meets at its lock, whatever their runtime folders: beside the mailbox,
// named after its canonical path. Empty when its folder is not there (no mailbox is ever made).
QString MailboxLockPath(const std::string& mailbox) {
  if (mailbox.empty()) return {};
  const QFileInfo info(QString::fromStdString(mailbox));
  QString canonical = info.canonicalFilePath();  // the file itself, through any link
  if (canonical.isEmpty()) {
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return {};
    canonical = QDir(folder).filePath(info.fileName());
  }
  return canonical + QStringLiteral(".lock");
}

// What the refusal says of the controller that holds `file`, in words.
std::string Running(const QLockFile& file) {
  const QString holder = HolderName(file);
  return (holder.isEmpty() ? std::string("Another Qor-8 controller") : holder.toStdString()) + " is running";
}

}  // namespace

// Programs given runtime folders of their own (tests) do not meet. $XDG_RUNTIME_DIR is taken also
// where it is a link (the toolkit would give a folder of its own): a session meets at one file.
QString ControllerLock::Path() {
  QString folder = QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalFilePath();
  if (!QFileInfo(folder).isDir()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QString::fromLatin1(kLockFileName));
}

QString ControllerLock::MailboxPath() { return MailboxLockPath(ControlMailboxPath()); }

// The runtime lock is named, so a launch is refused while its holder runs, file or no file.
std::optional<LockRefusal> ControllerLock::TakeAndGuard(ControlMailbox& mailbox) {
  if (!runtime_.Held()) {
    if (auto refused = runtime_.Take(Path(), /*named=*/true)) return refused;
    if (const QString path = MailboxPath(); !path.isEmpty()) {
      // A mailbox's lock that cannot be made leaves only the mailbox unused (MayUse asks again).
      auto refused = mailbox_.Take(path);
      if (refused && refused->file->error() == QLockFile::LockFailedError) {
        runtime_.Release();
        return refused;
      }
      if (mailbox_.Held()) mailboxFor_ = ControlMailboxPath();
    }
  }
  mailbox.SetGuard(this);
  return std::nullopt;
}

bool ControllerLock::TakeQuietly(ControlMailbox& mailbox) { return !TakeAndGuard(mailbox); }

bool ControllerLock::Take(Dialogs& dialogs, const std::string& program, ControlMailbox& mailbox) {
  const auto refused = TakeAndGuard(mailbox);
  if (!refused) return true;
  dialogs.MessageBox(RefusalText(program, *refused->file, refused->fileRemoved), {}, Buttons::Ok, Icon::Warning);
  return false;
}

// Two controllers on one mailbox would take each other's codes (a stop would reach only one). A
// mailbox whose folder appears later is taken at the first use that finds it; one another
// controller holds is left unread and unwritten with no box (a box from a poll would take the
// drive of a test), asked for again at each use, and counted as taken over once had.
MailboxGuard::Use ControllerLock::MayUse(const std::string& path) {
  if (mailbox_.Held() && !mailbox_.StillStands()) {
    // Its folder was removed and made again: whoever held the mailbox meanwhile may have left a
    // code there, so taken again it counts as taken over.
    mailbox_.Abandon();
    refused_ = true;
  }
  if (mailbox_.Held() && path == mailboxFor_) return Use::kHeld;
  const QString lockPath = MailboxLockPath(path);
  if (lockPath.isEmpty()) return Use::kRefused;  // no folder, so no mailbox
  if (!mailbox_.Held() || mailbox_.Path() != lockPath) {
    HeldLock taken;
    if (taken.Take(lockPath)) {
      refused_ = true;
      return Use::kRefused;
    }
    mailbox_ = std::move(taken);
  }
  mailboxFor_ = path;
  return std::exchange(refused_, false) ? Use::kTakenOver : Use::kHeld;
}

std::string ControllerLock::RefusalText(const std::string& program, const QLockFile& file, bool fileRemoved) {
  const std::string path = QDir::toNativeSeparators(file.fileName()).toStdString();
  const std::string ends = program + " ends without opening the cards or the remote-control file. ";
  if (fileRemoved) {
    return "Another Qor-8 controller is running on this computer, though its lock file " + path + " has been "
           "removed. Only one Qor-8 controller at a time may use the cards and the remote-control file: " + ends +
           "Close the other controller, then start " + program + " again.";
  }
  if (file.error() != QLockFile::LockFailedError) {
    return "The controllers' lock file " + path + " cannot be made (its folder is missing or not writable, or "
           "the disk is full). " + ends + "Make that folder writable, then start " + program + " again.";
  }
  const QString holder = HolderName(file);
  if (holder.isEmpty()) {
    return "The controllers' lock file " + path + " cannot be read, so the controller holding it is not known. " +
           ends + "If no Qor-8 controller is running, remove that file, then start " + program + " again.";
  }
  return holder.toStdString() + " is running on this computer. Only one Qor-8 controller at a time may use the "
         "cards and the remote-control file: " + ends + "Close " + holder.toStdString() + ", then start " +
         program + " again.";
}

// A lock file that cannot be made is the controller's to report when it starts.
std::optional<std::string> RunningController() {
  const QString runtime = ControllerLock::Path();
  if (NameHeldElsewhere(runtime)) return Running(*LockFile(runtime));
  for (const QString& path : {runtime, ControllerLock::MailboxPath()}) {
    if (path.isEmpty()) continue;
    const auto file = LockFile(path);  // let go again as it goes
    if (!TryLock(*file) && file->error() == QLockFile::LockFailedError) return Running(*file);
  }
  return std::nullopt;
}

}  // namespace qor8
