// The launcher starts the sine controller that lies beside it: the real Qor8Jov comes up and
// keeps running until the test ends it; while it runs the launcher starts no other controller,
// and once it is killed the lock it left holds none back.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "common/testing/scripted_dialogs.h"
#include "common/ui/controller_lock.h"
#include "launcher/launcher_form.h"
#include "launcher/program_starter.h"

namespace {

// Starts the program as a child of the test (offscreen, demo mode, no start-up wait), so the
// test can see it run and end it.
class ChildStarter : public qor8::ProgramStarter {
 public:
  explicit ChildStarter(const QString& workFolder) : work_(workFolder) {}
  std::optional<std::string> Start(const std::string& path) override {
    started = QString::fromStdString(path);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QOR8_STARTUP_MS"), QStringLiteral("0"));
    env.insert(QStringLiteral("QOR8_DAQX_LIBRARY"), QStringLiteral("/nonexistent/libdaqx.so"));
    process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(work_);
    process->start(started, {});
    if (!process->waitForStarted(5000)) return process->errorString().toStdString();
    return std::nullopt;
  }

  bool LastStillRuns() const override { return process && process->state() != QProcess::NotRunning; }

  QString started;
  std::unique_ptr<QProcess> process;

 private:
  QString work_;
};

}  // namespace

class LauncherSineTest : public QObject {
  Q_OBJECT

 private slots:
  void cmdJovStartsQor8JovFromBesideTheLauncher() {
    QTemporaryDir work;
    qor8::ScriptedDialogs dialogs;
    ChildStarter starter(work.path());
    qor8::Qor32Zavo form(dialogs, starter, QStringLiteral(LAUNCHER_FOLDER));
    form.show();
    form.findChild<QPushButton*>("cmdJov")->click();
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(QFileInfo(starter.started).fileName(), QStringLiteral("Qor8Jov"));
    QCOMPARE(QFileInfo(starter.started).absolutePath(), QFileInfo(QStringLiteral(LAUNCHER_FOLDER)).absoluteFilePath());
    QVERIFY(starter.process);
    // Still running a while later: it came up rather than failing at once.
    QVERIFY(!starter.process->waitForFinished(1500));
    QCOMPARE(starter.process->state(), QProcess::Running);

    // Once its start-up holds the lock (however slowly it comes), no second controller starts.
    QTRY_VERIFY_WITH_TIMEOUT(qor8::RunningController().has_value(), 60000);
    form.findChild<QPushButton*>("cmdTam")->click();
    QCOMPARE(QFileInfo(starter.started).fileName(), QStringLiteral("Qor8Jov"));
    QCOMPARE(dialogs.messages.size(), size_t{1});
    QVERIFY2(dialogs.messages[0].text.starts_with("Cannot start Qor8Tam: Qor8Jov is running"),
             dialogs.messages[0].text.c_str());

    starter.process->kill();  // as a crash ends it: the lock file stays behind
    starter.process->waitForFinished(5000);
    QVERIFY(QFile::exists(qor8::ControllerLock::Path()));
    QVERIFY(!qor8::RunningController().has_value());
  }
};

QTEST_MAIN(LauncherSineTest)
#include "launcher_sine_test.moc"
