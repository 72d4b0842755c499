#pragma once
// The ends of a controller that do not pass through its Exit: SIGTERM (a shutdown, a logout, a
// service manager), SIGHUP (its terminal closed), SIGINT (Ctrl+C), and the toolkit ending the
// process when the display is lost. Each takes the drive to 0 first and asks nothing; the
// program then ends at once, so nothing behind a box it had open goes on (a file being written
// is written whole first: files are written to a temporary one and renamed). A kill -9 or a
// crash cannot be caught: the next launch takes the drive to 0 first (RestCardsAtLaunch).
//
// One a process: the signals are handled on the event loop (the handler itself only wakes it),
// so the drive step never runs inside a driver call it interrupted.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qor8 {

class AbruptEnd : public QObject {
 public:
  // `zeroDrive` takes the drive to 0 (and must not show a box); it runs at most once.
  explicit AbruptEnd(std::function<void()> zeroDrive);
  ~AbruptEnd() override;
  AbruptEnd(const AbruptEnd&) = delete;
  AbruptEnd& operator=(const AbruptEnd&) = delete;

  // The signals handled, and the exit status a process ended by `signal` gives (128 + signal).
  static const int kSignals[3];
  static int ExitStatus(int signal) { return 128 + signal; }

  // The drive to 0 unless done already; what both ends run.
  void ZeroDriveOnce();

 private:
  void OnSignal();

  std::function<void()> zeroDrive_;
  bool zeroed_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qor8
