// The launcher starts the controllers found beside it, stays open, and reports one that
// cannot start, and every one while another controller runs.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "launcher/launcher_form.h"
#include "launcher/program_starter.h"

#include "common/testing/scripted_dialogs.h"
#include "common/ui/controller_lock.h"

namespace {

// Starts nothing: it notes each path and reports success. As it also says that the last program
// has ended, the form's check for a start still under way never refuses, which leaves the
// controllers' lock as the one thing that can.
class RecordingStarter : public qor8::ProgramStarter {
 public:
  std::vector<std::string> started;
  std::optional<std::string> Start(const std::string& path) override {
    started.push_back(path);
    return std::nullopt;
  }
  bool LastStillRuns() const override { return false; }
};

// A missing button marks the test failed but returns from this helper only. click() runs the
// connected handler before it returns, so callers can check the outcome straight away.
void Click(QWidget& form, const char* name) {
  auto button = form.findChild<QPushButton*>(name);
  QVERIFY2(button, name);
  button->click();
}

// A shell script standing in for a controller, run in the working directory.
bool WriteStub(const QString& path, const char* script) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(script);
  file.close();
  // The owner's execute permission is needed because ProcessStarter turns down a file that is not
  // executable.
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file that does not exist yet gives an empty list, so a test can poll it before the script has
// written anything. Skipping empty parts drops the piece after the last line end: "a\nb\n" gives
// two entries, not three.
QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// QtTest runs each private slot as a test of its own; each builds its own dialogs, starter and
// form, so no messages or starts carry over.
class LauncherTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonsStartTheControllersBesideTheLauncher() {
    qor8::ScriptedDialogs dialogs;
    RecordingStarter starter;
    qor8::Qor32Zavo form(dialogs, starter, "/opt/qor8/bin");
    form.show();
    Click(form, "cmdTam");
    Click(form, "cmdTam");
    Click(form, "cmdJov");
    Click(form, "cmdMok");
    Click(form, "cmdVex");
    // Five clicks give four starts: the repeated cmdTam counts twice because the recording starter
    // never reports a running program, and cmdVex has no handler.
    QCOMPARE(starter.started, (std::vector<std::string>{"/opt/qor8/bin/Qor8Tam",
                                                        "/opt/qor8/bin/Qor8Tam",
                                                        "/opt/qor8/bin/Qor8Jov",
                                                        "/opt/qor8/bin/Qor8Mok"}));
    QVERIFY(dialogs.messages.empty());
    QVERIFY(form.isVisible());
    QVERIFY(form.findChild<QPushButton*>("cmdVex")->text().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("lt"));
  }

  void startsAStubInTheWorkingDirectoryAndReportsAMissingOne() {
    QTemporaryDir programs;
    QTemporaryDir work;
    // The stub writes its working directory and its argument count, which shows both that the
    // folder is passed on and that no arguments are. The relative file name puts the output in
    // that folder.
    QVERIFY(WriteStub(programs.filePath("Qor8Tam"), "#!/bin/sh\necho \"$(pwd) $#\" >> started.txt\n"));
    const QString previous = QDir::currentPath();
    // Must come before the clicks, since the starter reads the current directory at each start. It
    // is set back afterwards so that later tests do not run in a removed folder.
    QDir::setCurrent(work.path());

    qor8::ScriptedDialogs dialogs;
    qor8::ProcessStarter starter;
    qor8::Qor32Zavo form(dialogs, starter, programs.path());
    form.show();
    // No Qor8Mok stub was written, so this start fails and is not remembered; the next click is
    // free to start Qor8Tam.
    Click(form, "cmdMok");
    Click(form, "cmdTam");
    QTRY_VERIFY_WITH_TIMEOUT(!starter.LastStillRuns(), 120000);  // ended: another may start
    Click(form, "cmdTam");
    QDir::setCurrent(previous);

    const QString started = QDir(work.path()).filePath("started.txt");
    QTRY_COMPARE_WITH_TIMEOUT(Lines(started).size(), 2, 120000);  // however slowly they start
    // The temporary path may contain symbolic links, so it is resolved before it is compared with
    // what pwd printed; the 0 is the argument count.
    const QString expected = QFileInfo(work.path()).canonicalFilePath() + " 0";
    QCOMPARE(Lines(started), (QStringList{expected, expected}));

    // The one box belongs to the missing Qor8Mok; neither press of cmdTam added any.
    QCOMPARE(dialogs.messages.size(), size_t{1});
    const qor8::ShownMessageBox& box = dialogs.messages.front();
    QVERIFY2(box.text.starts_with("Cannot start Qor8Mok: "), box.text.c_str());
    QCOMPARE(box.icon, qor8::Icon::Warning);
    QCOMPARE(box.buttons, qor8::Buttons::Ok);
    QVERIFY(form.isVisible());
  }

  // A second click while the controller started by the first is still on its way to its lock (a
  // double click) starts no second one: a box says why. Once it has ended a button starts.
  void startsNoSecondControllerWhileTheFirstIsStarting() {
    QTemporaryDir programs;
    QTemporaryDir work;
    for (const char* name : {"Qor8Tam", "Qor8Jov"}) {
      // The sleep keeps the stub alive through the next two clicks. The stub takes no lock, so
      // only the check on the last start can refuse them, and $0 records which script ran.
      QVERIFY(WriteStub(programs.filePath(name), "#!/bin/sh\necho \"$0\" >> started.txt\nsleep 2\n"));
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    qor8::ScriptedDialogs dialogs;
    qor8::ProcessStarter starter;
    qor8::Qor32Zavo form(dialogs, starter, programs.path());
    form.show();
    Click(form, "cmdTam");
    Click(form, "cmdTam");
    Click(form, "cmdJov");
    // The first click starts the stub silently; the second and third are refused with a box each.
    QCOMPARE(dialogs.messages.size(), size_t{2});
    QCOMPARE(dialogs.messages[0].text,
             std::string("Cannot start Qor8Tam: Qor8Tam, started a moment ago, is still open (starting, or its own box "
                         "says why it cannot run); only one Qor-8 controller can run at a time."));
    // The box names the pressed controller first and then the one still open, here two different
    // programs.
    QCOMPARE(dialogs.messages[1].text,
             std::string("Cannot start Qor8Jov: Qor8Tam, started a moment ago, is still open (starting, or its own box "
                         "says why it cannot run); only one Qor-8 controller can run at a time."));
    QTRY_VERIFY_WITH_TIMEOUT(!starter.LastStillRuns(), 120000);
    Click(form, "cmdJov");
    QDir::setCurrent(previous);
    QCOMPARE(dialogs.messages.size(), size_t{2});
    const QString started = QDir(work.path()).filePath("started.txt");
    // The order is fixed because Qor8Jov was started only after Qor8Tam had ended.
    QTRY_COMPARE_WITH_TIMEOUT(Lines(started),
                              (QStringList{programs.filePath("Qor8Tam"), programs.filePath("Qor8Jov")}), 120000);
    // Lets the second stub finish before the temporary folders are removed.
    QTRY_VERIFY_WITH_TIMEOUT(!starter.LastStillRuns(), 120000);
  }

  // While a controller runs (it holds the controllers' lock) no button starts one: a warning
  // box says why, and the lock stays the running one's; once it has ended a button starts.
  void startsNoControllerWhileOneRuns() {
    qor8::ScriptedDialogs dialogs;
    RecordingStarter starter;
    qor8::Qor32Zavo form(dialogs, starter, "/opt/qor8/bin");
    form.show();
    {
      // Plays the running controller. The inner block matters: leaving it destroys the lock
      // object, which releases the lock for the last click.
      QLockFile running(qor8::ControllerLock::Path());
      // With 0 the lock never counts as stale because of its age.
      running.setStaleLockTime(0);
      // A single attempt without waiting; it fails if a real controller holds the lock, so none
      // may run during this test.
      QVERIFY(running.tryLock(0));
      Click(form, "cmdTam");
      Click(form, "cmdJov");
      Click(form, "cmdMok");
      QVERIFY(starter.started.empty());
      QCOMPARE(dialogs.messages.size(), size_t{3});
      const char* names[] = {"Qor8Tam", "Qor8Jov", "Qor8Mok"};
      for (std::size_t i = 0; i < 3; ++i) {
        const qor8::ShownMessageBox& box = dialogs.messages[i];
        QVERIFY2(box.text.starts_with("Cannot start " + std::string(names[i]) + ": "), box.text.c_str());
        QVERIFY2(box.text.ends_with(" is running; only one Qor-8 controller can run at a time."), box.text.c_str());
        QCOMPARE(box.icon, qor8::Icon::Warning);
      }
      // The refused clicks must not have taken the lock from its holder.
      QVERIFY(running.isLocked());
      QVERIFY(form.isVisible());
    }
    // Emptied so that the last check sees only what the next click adds.
    dialogs.messages.clear();
    Click(form, "cmdMok");
    QCOMPARE(starter.started, (std::vector<std::string>{"/opt/qor8/bin/Qor8Mok"}));
    QVERIFY(dialogs.messages.empty());
  }

  void helpAndExit() {
    qor8::ScriptedDialogs dialogs;
    RecordingStarter starter;
    qor8::Qor32Zavo form(dialogs, starter, "/opt/qor8/bin");
    form.show();
    Click(form, "cmdHELP");
    QCOMPARE(dialogs.messages.size(), size_t{1});
    QCOMPARE(dialogs.messages[0].text,
             std::string("Qor-8 VIBRATION CONTROLLER 32 bit VERSION 2.401  8/01/2009\r\n"
                         "SELECT THE PROGRAM TO BE RUN\r\n\r\n"
                         "Make sure that all files are located In the same Qor8 directory. See "
                         "the individual Help files for each function for detailed "
                         "instructions."));
    QCOMPARE(dialogs.messages[0].title, std::string());
    QCOMPARE(dialogs.messages[0].icon, qor8::Icon::None);
    QCOMPARE(dialogs.messages[0].buttons, qor8::Buttons::Ok);
    // close() hides the form at once without deleting it, so it can still be asked whether it is
    // visible.
    Click(form, "cmdEXIT");
    QVERIFY(!form.isVisible());
    QVERIFY(starter.started.empty());
  }
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
