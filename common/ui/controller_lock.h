#pragma once
// One Qor-8 controller at a time on a machine. The controllers drive the same cards and share
// the remote-control mailbox and "Qor8Cal.Dat", so each holds one lock file from the start of
// its start-up sequence (before a card is opened or the mailbox read) until it ends. A holder
// that died without letting go (a crash, a kill) leaves a stale lock that the next one takes
// over. The lock file lies in the user's runtime folder ($XDG_RUNTIME_DIR), so programs given
// runtime folders of their own (tests) do not meet. Whoever shares a mailbox meets all the same:
// a second lock file beside the mailbox, named after its canonical path, keeps it to one
// controller (two on one mailbox would take each other's codes, and a stop would reach only the
// one that read it first). A mailbox whose folder is not there at start-up is taken at the first
// poll that finds it; while another controller holds it, this one neither reads nor writes it,
// and says so in no box: a box from a poll would take the drive of a test it runs off, for a
// mailbox its operator need not use. It takes the mailbox once the other has let it go. Before
// each use it looks that its lock file still stands as it made it (a folder removed and made
// again loses it): if not, it takes the mailbox again as one taken over, or leaves it to the
// controller that took it meanwhile. A lock file that names no controller (empty or unreadable:
// a power cut while it was made) is taken over; a mailbox's lock that cannot be made leaves
// only the mailbox unused. A lock file can be removed while its holder runs; so the holder also
// holds a name made from the file's path in the kernel's abstract socket namespace, which no one
// can remove and which goes with the process however it ends: a launch finding it held is refused,
// file or no file.

#include <QDateTime>
#include <QLockFile>
#include <QLocalServer>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "common/control_mailbox.h"
#include "common/dialogs.h"

namespace qor8 {

class ControllerLock : public MailboxGuard {
 public:
  ControllerLock() = default;
  ControllerLock(const ControllerLock&) = delete;
  ControllerLock& operator=(const ControllerLock&) = delete;

  // Takes the lock for `program` ("Qor8Tam") in the runtime folder and the mailbox's as they
  // stand now; they are let go when this object goes. When another controller holds either
  // (or a lock file cannot be made), one box says so and that this program ends, and false
  // comes back: the caller opens no card, reads no mailbox and ends. Once taken, `mailbox` (the
  // program's) is guarded by this lock: read and written only while this program holds
  // the mailbox's lock, taken at the first use that finds the mailbox's folder.
  bool Take(Dialogs& dialogs, const std::string& program, ControlMailbox& mailbox);
  // The same without the box: false while another controller holds a lock (Take then says so).
  // A launch takes the lock this way as its first act, so it may reach the cards at once.
  bool TakeQuietly(ControlMailbox& mailbox);
  bool Held() const { return name_ && file_ && file_->isLocked(); }

  Use MayUse(const std::string& path) override;

  // What the box for `file` says: the controller that holds it, or, where none can be told, the
  // file to remove; for a file that cannot be made, that file. `fileRemoved`: the holder runs but
  // its lock file is gone.
  static std::string RefusalText(const std::string& program, const QLockFile& file, bool fileRemoved = false);

  // The lock file's path, as it stands now.
  static QString Path();
  // The mailbox's lock file (ControlMailboxPath), as it stands now: beside the mailbox, named
  // after its canonical path; empty when the mailbox's folder is not there (no mailbox can be,
  // and none is ever created).
  static QString MailboxPath();
  // The same for the mailbox at `mailbox`.
  static QString MailboxPath(const std::string& mailbox);

 private:
  // Takes both lock files unless held already; the file refused, or null once held.
  const QLockFile* TakeFiles();
  // The box for `file`, which another controller holds or which cannot be made; false.
  bool Refuse(Dialogs& dialogs, const std::string& program, const QLockFile& file) const;

  std::unique_ptr<QLocalServer> name_;  // the runtime lock's name, held while this program runs
  std::unique_ptr<QLockFile> file_;
  std::unique_ptr<QLockFile> mailbox_;
  std::unique_ptr<QLockFile> refusedFile_;  // the lock file last refused, for its box
  std::string mailboxFor_;  // the mailbox path last let through with `mailbox_` held
  QDateTime mailboxStamp_;  // when `mailbox_`'s file was written: another one at its name is not ours
  bool refused_ = false;    // another controller held the mailbox when it was last asked for
  bool refusedNameOnly_ = false;  // the refusal's holder runs, its lock file removed
};

// Which controller holds the lock or the mailbox's now, in words ("Qor8Tam is running"), or
// nullopt when none does (a stale lock counts as none). Takes nothing for good: the launcher asks before it starts
// a controller.
std::optional<std::string> RunningController();

}  // namespace qor8
