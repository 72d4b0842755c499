#pragma once
// The three controllers as they run (tests/running_program.h) behind one interface, for the
// commands from outside: each with a default profile that polls the remote inputs and the
// mailbox, and the few things a test of those commands reads of each program.

#include <QAction>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/drive_safety.h"
#include "common/testing/fixed_clock.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/sine_program.h"
#include "tests/running_program.h"

namespace qor8::testing {

// Port C as the three programs read it, active low: bit 0 starts (Qor8Tam's test, Qor8Mok's
// equalization, Qor8Jov's servo), bit 1 aborts, bit 2 is Sweep Run (Qor8Jov).
inline constexpr int kNoInputHeld = 0xFF;
inline constexpr int kStartInputHeld = 0xFE;
inline constexpr int kAbortInputHeld = 0xFD;
inline constexpr int kSweepRunInputHeld = 0xFB;

// The settings the three programs share by number: the interface (1 the PCI card), the mailbox
// polled (1), Auto Save Report (1), Auto Export Data (1).
inline constexpr int kInterfaceSetting = 65, kMailboxSetting = 30, kAutoSaveSetting = 34, kAutoExportSetting = 60;

// What a default profile asks of the program besides polling the inputs and the mailbox.
struct OutsideProfile {
  bool askExportName = true;  // Auto Export Data: a start asks for the export file's name
  std::function<void(ParamsArray&)> settings;  // any more, made last
};

class OutsideCommandsRig {
 public:
  virtual ~OutsideCommandsRig() = default;
  virtual void UseCard() = 0;
  virtual void WriteDefaultProfile(const OutsideProfile& profile) = 0;
  virtual void Launch() = 0;
  // Launches, running `beforeStartUp` once the program has started, before its start-up sequence,
  // and `afterStartUp` (when given) right after that sequence, before any poll after it.
  virtual void LaunchAfter(std::function<void()> beforeStartUp, std::function<void()> afterStartUp = {}) = 0;
  virtual void Close() = 0;
  virtual StandingDialogs& Dialogs() = 0;
  virtual const OutsideCommands& Outside() = 0;
  // The start from outside went on: Qor8Tam's test runs, Qor8Mok's equalization waits for its
  // settling delay or a phase is marked as running, Qor8Jov's servo is on.
  virtual bool StartInForce() = 0;
  // The drive words latched on card 0 so far (the attenuator; Qor8Jov's amplitude).
  virtual std::vector<int> Drive() const = 0;
  virtual void PostMailbox(const std::vector<std::string>& lines) const = 0;
  virtual std::string Mailbox() const = 0;
  virtual std::string MailboxPath() const = 0;
};

// The start from outside went on (OutsideCommandsRig::StartInForce), in a program as it runs.
inline bool StartInForce(RandomProgram& program) { return program.Context().state.run.Running == 1.0f; }
inline bool StartInForce(ShockProgram& program) {
  const FrmMok& window = program.Window();
  return window.findChild<QTimer*>("tmrTimer1")->isActive() || window.Checked("mnuRunEqual") ||
         window.Checked("mnuRunPretest") || window.Checked("mnuRunStart");
}
inline bool StartInForce(SineProgram& program) { return program.Context().state.run.ServoRunning == 1.0f; }

// The profile `name` as `Program` saves it from File > Save Profile, in the working folder: its
// defaults, changed by `settings`. The program is built here (a QApplication standing) with boxes
// that answer as a test's do, and gone before it returns.
template <class Program>
void SaveProfileOf(const char* name, const std::function<void(ParamsArray&)>& settings) {
  ScriptedDialogs boxes;
  FixedClock fixed;
  boxes.QueueAnswer(Answer::Cancel);  // no default profile yet
  Program first(boxes, fixed);
  first.RunStartUp();
  settings(first.Context().Params);
  boxes.QueueFileName(name);
  first.Window().template findChild<QAction*>("mnuFileSaveProfile")->trigger();
}

template <class Program>
class RigOf : public OutsideCommandsRig, public RunningProgram<Program> {
 public:
  using Base = RunningProgram<Program>;
  bool StartInForce() override { return testing::StartInForce(Base::Get()); }
  void UseCard() override { Base::UseSim({.cards = 1}); }
  void Launch() override { Base::Launch(); }
  void LaunchAfter(std::function<void()> beforeStartUp, std::function<void()> afterStartUp = {}) override {
    Base::beforeStartUp = std::move(beforeStartUp);
    Base::afterStartUp = std::move(afterStartUp);
    Base::Launch();
    Base::beforeStartUp = nullptr;
    Base::afterStartUp = nullptr;
  }
  void Close() override { Base::Close(); }
  StandingDialogs& Dialogs() override { return Base::dialogs; }
  const OutsideCommands& Outside() override { return Base::Get().Context().state.remote.Outside; }
  std::vector<int> Drive() const override { return Base::Drive(); }
  void PostMailbox(const std::vector<std::string>& lines) const override { Base::PostMailbox(lines); }
  std::string Mailbox() const override { return Base::Mailbox(); }
  std::string MailboxPath() const override { return Base::mailbox_; }

  // The default profile as the program saves it: the interface, the remote inputs and the mailbox
  // polled, and what `profile` asks.
  void WriteDefaultProfile(const OutsideProfile& profile) override {
    SaveProfileOf<Program>(ProfileName(), [&](ParamsArray& p) {
      p(kInterfaceSetting) = 1;
      p(kMailboxSetting) = 1;
      p(kAutoExportSetting) = profile.askExportName ? 1.0f : 0.0f;
      OwnSettings(p);
      if (profile.settings) profile.settings(p);
    });
  }

 protected:
  virtual const char* ProfileName() const = 0;
  // The program's own numbers: the test time, the remote inputs polled.
  virtual void OwnSettings(ParamsArray& p) const = 0;
};

class RandomRig : public RigOf<RandomProgram> {
 protected:
  const char* ProfileName() const override { return "QorFileR.000"; }
  void OwnSettings(ParamsArray& p) const override {
    p(1) = 600;  // the test time, s
    p(20) = 0;   // the remote inputs polled
  }
};

class ShockRig : public RigOf<ShockProgram> {
 protected:
  const char* ProfileName() const override { return "QorFileC.000"; }
  void OwnSettings(ParamsArray& p) const override { p(23) = 1; }  // the remote inputs polled
};

class SineRig : public RigOf<SineProgram> {
 public:
  // The amplitude register: "REG24 0 0 <word>".
  std::vector<int> Drive() const override {
    std::vector<int> words;
    for (const std::string& line : SimLog()) {
      const auto f = Fields(line);
      if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") words.push_back(std::stoi(f[3]));
    }
    return words;
  }

 protected:
  const char* ProfileName() const override { return "QorFileS.000"; }
  void OwnSettings(ParamsArray& p) const override { p(20) = 2; }  // the remote inputs polled
};

// One of the three, by name.
struct ControllerUnderTest {
  const char* name;
  std::function<std::unique_ptr<OutsideCommandsRig>()> make;
};

inline const ControllerUnderTest kRandomController{"Random", [] { return std::make_unique<RandomRig>(); }};
inline const ControllerUnderTest kShockController{"Shock", [] { return std::make_unique<ShockRig>(); }};
inline const ControllerUnderTest kSineController{"Sine", [] { return std::make_unique<SineRig>(); }};

}  // namespace qor8::testing
