// The three controllers as the start sweep drives them: their starts and stops, their states
// and paces, and what each shows of its run.

#include <QAction>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "random/engine/update_tick.h"
#include "shock/engine/shock_ports.h"
#include "tests/start_sweep_rig.h"

namespace qor8::testing::start_sweep {
namespace {

template <class Program>
class AnotherOf : public AnotherController {
 public:
  AnotherOf() : program_(dialogs, clock_) {
    program_.RunStartUp();
    startUpBoxes = dialogs.messages.size() + dialogs.fileDialogs.size();
  }
  bool StartInForce() override { return testing::StartInForce(program_); }
  bool StartedUp() override { return program_.Window().isVisible(); }
  void PollMailbox(bool on) override { program_.Context().Params(kMailboxSetting) = on ? 1.0f : 0.0f; }

 private:
  QtClock clock_;
  Program program_;
};

template <class Rig>
class SweepOf : public SweepProgram, public Rig {
 public:
  OutsideCommandsRig& Rig() override { return *this; }
  QWidget& Window() override { return this->Get().Window(); }
  bool Driving() override { return this->StartInForce(); }
  std::unique_ptr<AnotherController> LaunchAnother() override {
    return std::make_unique<AnotherOf<std::remove_reference_t<decltype(this->Get())>>>();
  }
};

// Qor8Tam: START and Restart; at rest, running, paused, and the last two while the accelerometers
// settle; the stops at the default Update Rate and at 0.11, the least a profile may hold (its ticks
// the longest pass apart).
class RandomSweep : public SweepOf<RandomRig> {
 public:
  static constexpr float kLeastUpdateRate = 0.11f;
  static constexpr float kSweepUpdateRate = 40;  // ticks of 75 ms

  char Letter() const override { return 'R'; }
  std::vector<Command> Starts() const override {
    return {{"START",
             {{Way::kKey, "s"}, {Way::kButton, "cmdStart"}, {Way::kMenu, "mnuRunStart"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Restart",
             {{Way::kKey, "r"}, {Way::kMenu, "mnuRunRestart"}, {Way::kMailbox, "3|\"\""}, {Way::kMailbox, "0|\"R\""},
              {Way::kInput, "", 0xFB}}}};
  }
  std::vector<std::string> States() const override {
    return {"at rest", "running", "paused", "at rest, settling", "paused, settling"};
  }
  std::vector<Command> Stops() const override {
    return {{"STOP",
             {{Way::kButton, "cmdStop"}, {Way::kMenu, "mnuRunStop"}, {Way::kKey, "o"}, {Way::kMailbox, "0|\"O\""}}},
            {"abort", {{Way::kMenu, "mnuRunAbort"}, {Way::kMailbox, "2|\"\""}, {Way::kInput, "", kAbortInputHeld}}},
            {"pause",
             {{Way::kMenu, "mnuRunPause"}, {Way::kKey, "p"}, {Way::kMailbox, "4|\"\""}, {Way::kMailbox, "0|\"P\""},
              {Way::kInput, "", 0xF7}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"running"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest()) return false;
    RandomContext& ctx = Get().Context();
    if (ctx.forms.TimerEnabled("TimerStartup")) {  // settled at once
      ctx.forms.SetTimerInterval("TimerStartup", 0);
      if (!RunUntil([&] { return !ctx.forms.TimerEnabled("TimerStartup"); })) return false;
    }
    const RunState& run = ctx.state.run;
    if (state.rfind("at rest", 0) != 0) {
      if (!StartedBy("mnuRunStart", [&] { return run.Running == 1.0f; })) return false;
      if (state.rfind("paused", 0) == 0) {
        Trigger("mnuRunPause");
        if (!RunUntil([&] { return run.Running == 0.0f && log->Drive() == 0; })) return false;
      }
    }
    if (state.find("settling") != std::string::npos) {  // as after a switch of the current sources
      ctx.forms.SetTimerInterval("TimerStartup", 24 * 3600 * 1000);
      ctx.forms.SetTimerEnabled("TimerStartup", true);
    }
    return true;
  }
  bool Pace(bool slowest) override {
    RandomContext& ctx = Get().Context();
    ctx.Params(kUpdateRateSetting) = slowest ? kLeastUpdateRate : kSweepUpdateRate;
    ctx.forms.SetTimerInterval("tmrUpdate", UpdateRateIntervalMs(ctx.Params));  // as the prompt sets it
    return true;
  }
  const char* PaceName(bool slowest) const override { return slowest ? "Update Rate 0.11" : "the sweep's Update Rate"; }
  // A START arms the card's input (and sets the test running); a Restart sets it running with no
  // arm.
  void Look(long arms, const std::string&, bool count) override {
    const bool running = Get().Context().state.run.Running == 1.0f;
    if (count) started += arms > arms_ ? arms - arms_ : (running && !running_ ? 1 : 0);
    arms_ = arms;
    running_ = running;
  }
  // A Restart while the test runs drives on.
  bool RunsOn(const std::string& start) override { return start == "Restart" && Driving(); }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) { p(kUpdateRateSetting) = kSweepUpdateRate; };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().state.remote.Mailbox; }

 private:
  long arms_ = 0;
  bool running_ = false;
};

// Qor8Mok: equalize, pretest and start; at rest, not equalized, equalized, between pulses; the
// stops between pulses 0.3 s and 20 s apart.
class ShockSweep : public SweepOf<ShockRig> {
 public:
  static constexpr float kSweepSecondsApart = 0.3f;
  static constexpr float kFarApart = 20;

  char Letter() const override { return 'C'; }
  std::vector<Command> Starts() const override {
    return {{"equalize",
             {{Way::kKey, "e"}, {Way::kButton, "cmdEqual"}, {Way::kMenu, "mnuRunEqual"}, {Way::kMailbox, "1|\"\"|0"},
              {Way::kMailbox, "0|\"E\"|0"}, {Way::kMailbox, "1|\"E\"|0"}, {Way::kInput, "", kStartInputHeld}}},
            {"pretest",
             {{Way::kKey, "p"}, {Way::kButton, "cmdPreTest"}, {Way::kMenu, "mnuRunPretest"}, {Way::kMailbox, "4|\"\"|0"},
              {Way::kMailbox, "0|\"P\"|0"}, {Way::kInput, "", 0xF7}}},
            {"start",
             {{Way::kKey, "s"}, {Way::kButton, "cmdStart"}, {Way::kMenu, "mnuRunStart"}, {Way::kMailbox, "3|\"\"|0"},
              {Way::kMailbox, "0|\"S\"|0"}, {Way::kInput, "", 0xFB}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "not equalized", "equalized", "between pulses"}; }
  std::vector<Command> Stops() const override {
    return {{"abort",
             {{Way::kMenu, "mnuRunAbort"}, {Way::kKey, "a"}, {Way::kMailbox, "2|\"\"|0"}, {Way::kMailbox, "0|\"A\"|0"},
              {Way::kInput, "", kAbortInputHeld}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"between pulses"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    ShockRunState& run = Get().Context().state.run;
    if (state == "not equalized") {  // as a new profile leaves it
      run.EqualizedFlag = 0;
      return true;
    }
    if (run.EqualizedFlag != 1.0f) {  // by its key: the passes at once, with no settling delay
      Give({Way::kKey, "e"});
      if (!RunUntil([&] { return run.EqualizedFlag == 1.0f && !Driving(); })) return false;
    }
    if (state == "equalized") return true;
    return StartedBy("mnuRunStart", [&] { return Driving(); });
  }
  bool Pace(bool slowest) override {
    ShockContext& ctx = Get().Context();
    ctx.Params(kPulseSecondsSetting) = slowest ? kFarApart : kSweepSecondsApart;
    // The pulse that falls due next sets the timer to the new pace.
    return !slowest || !Driving() || Polls(3);
  }
  const char* PaceName(bool slowest) const override { return slowest ? "pulses 20 s apart" : "pulses 0.3 s apart"; }
  // The card's input is armed for every pulse, and a handler fires the pulses of one
  // sequence's step (all an equalization's passes, or one pulse); the events between the passes
  // are looked at too, so a look that finds the passes under way, or follows one that did, counts
  // no start of its own. A sequence is begun: an
  // equalization when its settling delay starts, or when its passes fire with no delay pending; a
  // pretest or full-level sequence when its phase is marked, or marked anew (its count back to 0),
  // on an equalized system (on one not equalized its first pulse begins the equalization
  // instead); a pulse of its own (a key's) when one fires outside the sequence's timer.
  void Look(long arms, const std::string& lastTimer, bool count) override {
    ShockContext& ctx = Get().Context();
    const ShockEngineState& s = ctx.state;
    int phase = -1;
    for (int k = 0; k < 3; ++k) {
      if (ctx.forms.Checked(kRunItems[k])) phase = k;
    }
    const bool delay = ctx.forms.TimerEnabled("tmrTimer1");
    const long pulses = arms - arms_;
    const bool passes = s.busy.Equalizing;
    const bool equalization = !delay_ && !passes_ && (delay || pulses >= 2 || passes);
    const bool ownPulse = pulses == 1 && !passes && !passes_ && lastTimer != "tmrTimer2" && !repetitionTick_;
    const bool sequence =
        phase >= 1 && s.run.EqualizedFlag == 1.0f && (phase != phase_ || s.run.ShockCount < shockCount_);
    if (count) started += (equalization ? 1 : 0) + (ownPulse ? 1 : 0) + (sequence ? 1 : 0);
    arms_ = arms;
    phase_ = phase;
    shockCount_ = s.run.ShockCount;
    delay_ = delay;
    passes_ = passes;
    repetitionTick_ = s.busy.RepetitionTick;
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 2;  // Repetitive
      p(kPulseSecondsSetting) = kSweepSecondsApart;
      p(7) = 1000;  // pulses a sequence
      p(14) = 1;    // the short settling delay
    };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().state.remote.Mailbox; }

 private:
  long arms_ = 0;
  int phase_ = -1;
  float shockCount_ = 0;
  bool delay_ = false;
  bool passes_ = false;  // the equalization's passes were under way at the last look
  bool repetitionTick_ = false;
};

// Qor8Jov: Servo On and Sweep Run; at rest, servo on, sweeping, the servo off in a test; the stops
// at the sweep's pace and with passes 10 s apart.
class SineSweep : public SweepOf<SineRig> {
 public:
  static constexpr float kSweepPassRate = 10;
  static constexpr float kFarApart = 0.1f;

  char Letter() const override { return 'S'; }
  std::vector<Command> Starts() const override {
    return {{"Servo On",
             {{Way::kKey, "s"}, {Way::kButton, "cmdServoOn"}, {Way::kMenu, "mnuRunServoOn"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Sweep Run",
             {{Way::kKey, "r"}, {Way::kButton, "cmdRun"}, {Way::kMenu, "mnuRunRun"}, {Way::kMailbox, "3|\"\""},
              {Way::kMailbox, "0|\"R\""}, {Way::kInput, "", kSweepRunInputHeld}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "servo on", "sweeping", "paused"}; }
  std::vector<Command> Stops() const override {
    return {{"Servo Off", {{Way::kButton, "cmdServoOff"}, {Way::kMenu, "mnuRunServoOff"}}},
            {"abort", {{Way::kMenu, "mnuRunAbort"}, {Way::kMailbox, "2|\"\""}, {Way::kInput, "", kAbortInputHeld}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"servo on", "sweeping"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    const SineRun& run = Get().Context().state.run;
    if (!StartedBy("mnuRunServoOn", [&] { return run.ServoRunning == 1.0f; })) return false;
    if (state == "servo on") return true;
    Trigger("mnuRunRun");
    if (!RunUntil([&] { return run.SweepRunning == 1.0f; })) return false;
    if (state == "sweeping") return true;
    Trigger("mnuRunServoOff");
    return RunUntil([&] { return run.ServoRunning == 0.0f && log->Drive() == 0; });
  }
  bool Pace(bool slowest) override {
    Get().Context().Params(kPassRateSetting) = slowest ? kFarApart : kSweepPassRate;
    return !slowest || Polls(2);  // the pass under way waits at the new pace
  }
  const char* PaceName(bool slowest) const override { return slowest ? "passes 10 s apart" : "passes 0.1 s apart"; }
  // A Servo On arms the card's input; a Sweep Run begins a segment of the sweep clock.
  void Look(long arms, const std::string&, bool count) override {
    const SineRun& run = Get().Context().state.run;
    const bool sweeping = run.SweepRunning == 1.0f;
    const bool segment = sweeping && (!sweeping_ || run.RunStartTimer != segmentStart_);
    if (count) started += arms - arms_ + (segment ? 1 : 0);
    arms_ = arms;
    sweeping_ = sweeping;
    segmentStart_ = run.RunStartTimer;
  }
  // A Sweep Run while the sweep runs keeps its segment.
  bool RunsOn(const std::string& start) override {
    return start == "Sweep Run" && Get().Context().state.run.SweepRunning == 1.0f;
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 1000;  // a long sweep: no end in the middle
      p(kPassRateSetting) = kSweepPassRate;
    };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().Mailbox; }

 private:
  long arms_ = 0;
  bool sweeping_ = false;
  double segmentStart_ = 0;
};

}  // namespace

// The seed: 1, or QOR8_SWEEP_SEED to walk another order with other draws.
unsigned SweepSeed() {
  const char* seed = std::getenv("QOR8_SWEEP_SEED");
  return seed != nullptr && *seed != '\0' ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 1u;
}

// The three programs, walking part `part` of the seed's walk.
std::vector<SweepCase> Programs(int part) {
  const unsigned seed = SweepSeed();
  return {{"Random", [] { return std::make_unique<RandomSweep>(); }, seed, part},
          {"Shock", [] { return std::make_unique<ShockSweep>(); }, seed, part},
          {"Sine", [] { return std::make_unique<SineSweep>(); }, seed, part}};
}

}  // namespace qor8::testing::start_sweep
