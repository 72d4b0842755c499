// Qor8Mok's equalization on a card whose pulses take their real time (DAQX_SIM_REALTIME: 0.8 s
// a pulse at 1.28 kHz, 16 s for the 20 passes), stopped or ended by each way an operator or the
// equipment has, given once the first pulse has fired: no pulse fires after the stop has acted
// (its drive word 0 on the card), the passes do not run out, and the drive is left at 0.

#include <cstdio>
#include <initializer_list>

#include "tests/display_program.h"

namespace qor8::testing {
namespace {

constexpr int kPasses = 20;
constexpr int kAbortInputHeld = 0xFD;  // port C, active low: bit 1 the abort input

class StopWays : public DisplayProgramTest {
 protected:
  StopWays() {
    setenv("DAQX_SIM_REALTIME", "1", 1);
    setenv("DAQX_SIM_PORTC_FILE", PortCFile().c_str(), 1);
  }
  ~StopWays() override {
    unsetenv("DAQX_SIM_REALTIME");
    unsetenv("DAQX_SIM_PORTC_FILE");
  }

  // The ways, each given once the first pass has fired (public: the tests name them).
 public:
  void AKey() { Xdotool("key a"); }  // the main window has the focus E was typed into
  void StopSign() { ClickStopSign(); }
  void MailboxAbort() {
    WriteFile("QorControl.part", "2\r\n\"\"\r\n15\r\n");
    std::rename((Folder() + "/QorControl.part").c_str(), (Folder() + "/QorControl.dat").c_str());
  }
  void AbortInput() { SetPortC(kAbortInputHeld); }
  void Terminated() { kill(program_->Pid(), SIGTERM); }
  void HungUp() { kill(program_->Pid(), SIGHUP); }
  void Interrupted() { kill(program_->Pid(), SIGINT); }
  void DisplayLost() { display_.Close(); }


 protected:
  // One way to stop or end the equalization; `ends`: the program ends with it.
  struct Way {
    const char* name;
    void (StopWays::*give)();
    bool ends;
  };

  // Each way in turn, a program launched for each.
  void EachStopsBetweenPulses(std::initializer_list<Way> ways) {
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      if (display_.Name().empty()) display_.Open();
      ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
      std::size_t equalizing = 0;
      ASSERT_TRUE(Equalizing(equalizing)) << "no equalization pulse; windows shown: " << ShownTitles();
      const std::size_t given = SimLog().size();
      (this->*way.give)();
      if (way.ends) {
        EXPECT_TRUE(WaitFor([this] { return !program_->Running(); }, 60s)) << "the program did not end";
        // Nothing delays these: the pulse under way when the end came is the last.
        EXPECT_LE(PulsesFrom(given), 1u);
      } else {
        ASSERT_TRUE(WaitFor([&] { return FirstZeroFrom(given) < SimLog().size(); }, 60s)) << "the stop did not act";
        // Three pulses' time: no pulse follows the stop's drive 0.
        std::this_thread::sleep_for(2400ms);
        EXPECT_EQ(PulsesFrom(FirstZeroFrom(given)), 0u) << "pulses fired after the stop acted";
        program_.reset();
      }
      EXPECT_LT(PulsesFrom(equalizing), static_cast<std::size_t>(kPasses)) << "the passes ran out";
      EXPECT_EQ(LastDriveWord(), 0) << "the drive was left on the card";
    }
  }

 private:
  std::string PortCFile() const { return Folder() + "/portc"; }
  void SetPortC(int value) const {
    WriteFile("portc.part", std::to_string(value) + "\n");
    std::rename((PortCFile() + ".part").c_str(), PortCFile().c_str());
  }

  // Pulses fired from log line `from` on: card 0's output triggers.
  std::size_t PulsesFrom(std::size_t from) const {
    const std::vector<std::string> log = SimLog();
    std::size_t pulses = 0;
    for (std::size_t i = from; i < log.size(); ++i) pulses += log[i].rfind("daqDacWaveSoftTrig 0 ", 0) == 0;
    return pulses;
  }
  // The first line from `from` on that latches drive word 0 on card 0 (the log's size if none).
  std::size_t FirstZeroFrom(std::size_t from) const {
    const std::vector<std::string> log = SimLog();
    for (std::size_t i = from; i < log.size(); ++i) {
      const auto f = Fields(log[i]);
      if (f.size() == 4 && f[0] == "REG24" && f[1] == "0" && f[2] == "0") return i;
    }
    return log.size();
  }

  // The program started with its remote inputs and mailbox polled, a 10 ms pulse sampled at
  // 1.28 kHz; E typed, and true once the first pass has fired. `equalizing`: the log's line
  // where E was typed.
  bool Equalizing(std::size_t& equalizing) {
    WriteFile("QorFileC.000", ShockProfile({{13, "1"}, {23, "1"}, {30, "1"}}));
    SetPortC(255);
    if (!StartProgram()) return false;
    equalizing = SimLog().size();
    Xdotool("windowfocus --sync " + mainWindow_ + " key e");
    return WaitFor([&] { return PulsesFrom(equalizing) >= 1; }, 60s);
  }
};

TEST_P(StopWays, TheOperatorsStopsActBeforeTheNextPulse) {
  EachStopsBetweenPulses({{"AKey", &StopWays::AKey, false}, {"StopSign", &StopWays::StopSign, false}});
}

TEST_P(StopWays, TheEquipmentsStopsActBeforeTheNextPulse) {
  EachStopsBetweenPulses({{"MailboxAbort", &StopWays::MailboxAbort, false}, {"AbortInput", &StopWays::AbortInput, false}});
}

TEST_P(StopWays, TheProgramsEndsActBeforeTheNextPulse) {
  EachStopsBetweenPulses({{"Terminated", &StopWays::Terminated, true},
                          {"HungUp", &StopWays::HungUp, true},
                          {"Interrupted", &StopWays::Interrupted, true},
                          {"DisplayLost", &StopWays::DisplayLost, true}});
}

INSTANTIATE_TEST_SUITE_P(Shock, StopWays, ::testing::Values(ShockDisplayProgram()), DisplayProgramName);

}  // namespace
}  // namespace qor8::testing
