#include "common/ui/held_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace qor8 {

namespace {

// What a lock file says of its holder, when it can be read.
struct LockInfo {
  qint64 pid = 0;
  QString name;
};

std::optional<LockInfo> ReadLockInfo(const QLockFile& file) {
  LockInfo info;
  QString host;
  if (!file.getLockInfo(&info.pid, &host, &info.name)) return std::nullopt;
  return info;
}

// When the lock file `file` was last written.
QDateTime Stamp(const QLockFile& file) { return QFileInfo(file.fileName()).lastModified(); }

// A lock file empty or unreadable (a power cut or a full disk while it was made) is no one's;
// one being made names its controller within moments, so only one standing for a second counts.
bool NamesNoController(const QLockFile& file) {
  if (ReadLockInfo(file)) return false;
  const QFileInfo info(file.fileName());
  return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) >= 1000;
}

// The lock file at `lockPath` however its folder is reached (a runtime folder may be a link).
QString CanonicalLockPath(const QString& lockPath) {
  const QFileInfo info(lockPath);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Holds the name for the lock at `lockPath` (its path's hash: such a name has a length limit), or
// null when another process holds it.
std::unique_ptr<QLocalServer> HoldName(const QString& lockPath) {
  auto name = std::make_unique<QLocalServer>();
  name->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  const QByteArray hash =
      QCryptographicHash::hash(CanonicalLockPath(lockPath).toUtf8(), QCryptographicHash::Sha256).toHex();
  if (!name->listen(QStringLiteral("Qor8Controller-") + QString::fromLatin1(hash))) return nullptr;
  return name;
}

}  // namespace

std::optional<LockRefusal> HeldLock::Take(const QString& path, bool named) {
  std::unique_ptr<QLocalServer> name = named ? HoldName(path) : nullptr;
  auto file = LockFile(path);
  if (named && name == nullptr) {
    // The name's holder runs, file or no file: a lock file that has been removed is ours a moment.
    const bool removed = TryLock(*file);
    if (removed) file->unlock();
    return LockRefusal{std::move(file), removed};
  }
  if (!TryLock(*file)) return LockRefusal{std::move(file)};
  name_ = std::move(name);
  file_ = std::move(file);
  stamp_ = Stamp(*file_);
  return std::nullopt;
}

void HeldLock::Abandon() {
  (void)file_.release();
  name_.reset();
}

bool HeldLock::StillStands() const {
  const auto info = ReadLockInfo(*file_);
  return info && info->pid == QCoreApplication::applicationPid() && Stamp(*file_) == stamp_;
}

std::unique_ptr<QLockFile> LockFile(const QString& path) {
  auto file = std::make_unique<QLockFile>(path);
  file->setStaleLockTime(0);
  return file;
}

bool TryLock(QLockFile& file) {
  if (file.tryLock(0)) return true;
  if (file.error() != QLockFile::LockFailedError || !NamesNoController(file)) return false;
  return file.removeStaleLockFile() && file.tryLock(0);
}

bool NameHeldElsewhere(const QString& path) { return HoldName(path) == nullptr; }

QString HolderName(const QLockFile& file) {
  const auto info = ReadLockInfo(file);
  return info ? info->name : QString();
}

}  // namespace qor8
