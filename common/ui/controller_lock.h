#pragma once
// One Qor-8 controller at a time on a machine (they share the cards, the remote-control mailbox
// and "Qor8Cal.Dat"): each holds a lock in the user's runtime folder from start-up to end, and one
// beside the mailbox while it uses that mailbox. Each rule is told at its function.

#include <QLockFile>
#include <QString>
#include <optional>
#include <string>

#include "common/control_mailbox.h"
#include "common/dialogs.h"
#include "common/ui/held_lock.h"

namespace qor8 {

class ControllerLock : public MailboxGuard {
 public:
  ControllerLock() = default;
  ControllerLock(const ControllerLock&) = delete;
  ControllerLock& operator=(const ControllerLock&) = delete;

  // Takes both locks, let go when this object goes, and guards `mailbox` with them. Refused, one
  // box says who holds a lock and that `program` ("Qor8Tam") ends; false: open no card and end.
  bool Take(Dialogs& dialogs, const std::string& program, ControlMailbox& mailbox);
  // The same without the box: a launch's first act, so that it may reach the cards at once.
  bool TakeQuietly(ControlMailbox& mailbox);
  Use MayUse(const std::string& path) override;

  // The refusal's text for `file`: its holder, else the file to remove, else the file not made.
  static std::string RefusalText(const std::string& program, const QLockFile& file, bool fileRemoved = false);
  // The runtime folder's lock file, as it stands now.
  static QString Path();
  // The mailbox's lock file, as it stands now; empty while the mailbox's folder is not there.
  static QString MailboxPath();

 private:
  std::optional<LockRefusal> TakeAndGuard(ControlMailbox& mailbox);

  HeldLock runtime_;
  HeldLock mailbox_;
  std::string mailboxFor_;  // the mailbox path last let through with `mailbox_` held
  bool refused_ = false;    // another controller held the mailbox when it was last asked for
};

// Which controller holds a lock now, in words ("Qor8Tam is running"), or nullopt (a stale lock
// counts as none). Takes nothing for good: the launcher asks before it starts a controller.
std::optional<std::string> RunningController();

}  // namespace qor8
