#include "common/ui/controller_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QStandardPaths>
#include <utility>

#include "common/control_mailbox.h"

namespace qor8 {

namespace {

constexpr const char* kLockFileName = "Qor8Controller.lock";

// A lock file at `path`, kept for as long as a controller runs: only a holder that is gone makes
// it stale, never its age.
std::unique_ptr<QLockFile> LockFile(const QString& path) {
  auto file = std::make_unique<QLockFile>(path);
  file->setStaleLockTime(0);
  return file;
}

// The lock file at `lockPath` however its folder is named (a runtime folder may be reached through
// a link): the folder's canonical path, where there is one.
QString CanonicalLockPath(const QString& lockPath) {
  const QFileInfo info(lockPath);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Holds the name that stands for the lock file at `lockPath` in the abstract socket namespace
// (the path's hash: such a name has a length limit), or null when another process holds it.
std::unique_ptr<QLocalServer> HoldName(const QString& lockPath) {
  auto name = std::make_unique<QLocalServer>();
  name->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  const QByteArray hash =
      QCryptographicHash::hash(CanonicalLockPath(lockPath).toUtf8(), QCryptographicHash::Sha256).toHex();
  if (!name->listen(QStringLiteral("Qor8Controller-") + QString::fromLatin1(hash))) return nullptr;
  return name;
}

// The lock files a controller holds: the runtime folder's and, when there is a folder for a
// mailbox, the mailbox's.
QStringList LockPaths() {
  QStringList paths{ControllerLock::Path()};
  if (const QString mailbox = ControllerLock::MailboxPath(); !mailbox.isEmpty()) paths.append(mailbox);
  return paths;
}

// The controller a lock file names, or empty when it names none that can be read.
QString HolderName(const QLockFile& file) {
  qint64 pid = 0;
  QString host;
  QString name;
  return file.getLockInfo(&pid, &host, &name) ? name : QString();
}

// A lock file found that names no controller, empty or unreadable (a power cut or a full disk
// while it was made), is no one's. One being made names its controller within moments: only one
// that has stood for a second counts.
bool NamesNoController(const QLockFile& file) {
  qint64 pid = 0;
  QString host;
  QString name;
  if (file.getLockInfo(&pid, &host, &name)) return false;
  const QFileInfo info(file.fileName());
  return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) >= 1000;
}

// Takes `file`: a lock that names no live controller is taken over.
bool TryLock(QLockFile& file) {
  if (file.tryLock(0)) return true;
  if (file.error() != QLockFile::LockFailedError || !NamesNoController(file)) return false;
  return file.removeStaleLockFile() && file.tryLock(0);
}

// When the lock file `file` was last written: the stamp of the one this process made.
QDateTime Stamp(const QLockFile& file) { return QFileInfo(file.fileName()).lastModified(); }

// True while the lock file `file` this process made (`stamp`) still stands: a folder removed and
// made again (as test-station software may do) takes it away, and another controller may have
// made a new one at its name since.
bool StillHeld(const QLockFile& file, const QDateTime& stamp) {
  qint64 pid = 0;
  QString host;
  QString name;
  return file.getLockInfo(&pid, &host, &name) && pid == QCoreApplication::applicationPid() && Stamp(file) == stamp;
}

}  // namespace

QString ControllerLock::Path() {
  // $XDG_RUNTIME_DIR also where it names the folder through a link (as /var/run/user/N is on some
  // systems), for which the toolkit would give a folder of its own: every controller of the
  // session meets at one file and one name.
  QString folder = QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalFilePath();
  if (!QFileInfo(folder).isDir()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QString::fromLatin1(kLockFileName));
}

QString ControllerLock::MailboxPath() { return MailboxPath(ControlMailboxPath()); }

QString ControllerLock::MailboxPath(const std::string& mailbox) {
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

const QLockFile* ControllerLock::TakeFiles() {
  if (Held()) return nullptr;
  const std::string mailbox = ControlMailboxPath();
  std::unique_ptr<QLockFile> taken[2];
  const QStringList paths = LockPaths();
  auto name = HoldName(paths[0]);
  refusedNameOnly_ = false;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    taken[i] = LockFile(paths[i]);
    if (i == 0 && name == nullptr) {
      // The holder runs: its file names it, unless the file was removed (then it is ours a moment).
      refusedNameOnly_ = TryLock(*taken[i]);
      if (refusedNameOnly_) taken[i]->unlock();
      refusedFile_ = std::move(taken[i]);
      return refusedFile_.get();
    }
    if (TryLock(*taken[i])) continue;
    // A mailbox's lock that cannot be made leaves the mailbox unused (MayUse asks again at each
    // use), not the program: the operator may not use remote control at all.
    if (i > 0 && taken[i]->error() != QLockFile::LockFailedError) {
      taken[i].reset();
      continue;
    }
    refusedFile_ = std::move(taken[i]);
    return refusedFile_.get();
  }
  name_ = std::move(name);
  file_ = std::move(taken[0]);
  mailbox_ = std::move(taken[1]);
  if (mailbox_ != nullptr) {
    mailboxFor_ = mailbox;
    mailboxStamp_ = Stamp(*mailbox_);
  }
  return nullptr;
}

bool ControllerLock::TakeQuietly(ControlMailbox& mailbox) {
  if (TakeFiles() != nullptr) return false;
  mailbox.SetGuard(this);
  return true;
}

bool ControllerLock::Take(Dialogs& dialogs, const std::string& program, ControlMailbox& mailbox) {
  if (const QLockFile* refused = TakeFiles()) return Refuse(dialogs, program, *refused);
  mailbox.SetGuard(this);
  return true;
}

MailboxGuard::Use ControllerLock::MayUse(const std::string& path) {
  if (mailbox_ != nullptr && !StillHeld(*mailbox_, mailboxStamp_)) {
    // Let go without unlocking: the file at its name may be another controller's now. Whoever
    // held the mailbox meanwhile may have left a code there: taken again, it is counted as ours.
    (void)mailbox_.release();
    mailboxFor_.clear();
    refused_ = true;
  }
  if (mailbox_ != nullptr && path == mailboxFor_) return Use::kHeld;
  const QString lockPath = MailboxPath(path);
  if (lockPath.isEmpty()) return Use::kRefused;  // no folder, so no mailbox
  if (mailbox_ == nullptr || mailbox_->fileName() != lockPath) {
    auto file = LockFile(lockPath);
    // Another controller's: left alone, and asked again at the next use (it may end meanwhile).
    if (!TryLock(*file)) {
      refused_ = true;
      return Use::kRefused;
    }
    mailbox_ = std::move(file);
    mailboxStamp_ = Stamp(*mailbox_);
  }
  mailboxFor_ = path;
  const bool takenOver = std::exchange(refused_, false);
  return takenOver ? Use::kTakenOver : Use::kHeld;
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

bool ControllerLock::Refuse(Dialogs& dialogs, const std::string& program, const QLockFile& file) const {
  dialogs.MessageBox(RefusalText(program, file, refusedNameOnly_), {}, Buttons::Ok, Icon::Warning);
  return false;
}

std::optional<std::string> RunningController() {
  const QStringList paths = LockPaths();
  if (HoldName(paths[0]) == nullptr) {
    const QString holder = HolderName(*LockFile(paths[0]));
    return (holder.isEmpty() ? std::string("Another Qor-8 controller") : holder.toStdString()) + " is running";
  }
  for (const QString& path : paths) {
    const auto file = LockFile(path);
    if (TryLock(*file)) continue;  // let go again as `file` goes
    // A lock file that cannot be made is the controller's to report when it starts.
    if (file->error() == QLockFile::LockFailedError) {
      const QString holder = HolderName(*file);
      return (holder.isEmpty() ? std::string("Another Qor-8 controller") : holder.toStdString()) + " is running";
    }
  }
  return std::nullopt;
}

}  // namespace qor8
