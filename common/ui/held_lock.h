#pragma once
// One lock file this process holds until it lets go or ends. A named lock also holds a name in the
// kernel's abstract socket namespace, which no one can remove and which goes with the process.

#include <QDateTime>
#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

namespace qor8 {

// A lock not taken: its file (not held) and whether its holder runs with that file removed.
struct LockRefusal {
  std::unique_ptr<QLockFile> file;
  bool fileRemoved = false;
};

class HeldLock {
 public:
  // Takes the lock at `path` (and its name where `named`); on refusal holds nothing and says why.
  std::optional<LockRefusal> Take(const QString& path, bool named = false);
  void Release() { *this = HeldLock(); }
  // Lets go without unlocking: the file at its path may be another process's now.
  void Abandon();
  bool Held() const { return file_ != nullptr; }
  QString Path() const { return file_->fileName(); }
  // Whether the file still stands as this process made it (a folder made again loses it).
  bool StillStands() const;

 private:
  std::unique_ptr<QLocalServer> name_;
  std::unique_ptr<QLockFile> file_;
  QDateTime stamp_;  // when this process wrote the file: another one at its path is not ours
};

// The lock file at `path`, never stale by age: only a holder that is gone makes it stale.
std::unique_ptr<QLockFile> LockFile(const QString& path);
// Takes `file`; a lock that names no live controller is taken over.
bool TryLock(QLockFile& file);
// Whether another process holds the name that stands for the lock at `path`.
bool NameHeldElsewhere(const QString& path);
// The controller `file` names, or empty when it names none that can be read.
QString HolderName(const QLockFile& file);

}  // namespace qor8
