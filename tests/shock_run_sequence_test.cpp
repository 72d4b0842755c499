// Qor8Mok's run commands in seeded random order on the simulated card: timer ticks on a fixed
// clock mixed with the run buttons and the abort picture, keys, mailbox records and remote
// inputs. After every step the marks and buttons show at most one phase, the pulse count stays
// below the sequence's while one fires, and the drive on the card is 0 whenever nothing runs (and at every box),
// never above full drive. A failure names the seed, the step and the steps before it.

#include <gtest/gtest.h>

#include <QPushButton>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "shock/engine/remote_commands.h"
#include "shock/engine/shock_ports.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

constexpr int kSteps = 250;
constexpr int kPulses = 3;  // a short sequence, so runs reach their end

// One step: a tick of every running timer, a click, a key, a mailbox record or port C.
struct Step {
  enum Kind { kTick, kClick, kKey, kMailbox, kRemote } kind = kTick;
  char letter = 0;   // click (E, P, S, A for the abort picture) or key
  int code = 0;      // mailbox command, or port C
  std::string text;  // mailbox key text

  std::string Describe() const {
    switch (kind) {
      case kTick: return "tick";
      case kClick: return std::string("click ") + letter;
      case kKey: return std::string("key '") + letter + "'";
      case kMailbox: return "mailbox " + std::to_string(code) + " \"" + text + "\"";
      case kRemote: return "port C " + std::to_string(code);
    }
    return {};
  }
};

Step RandomStep(std::mt19937& rng) {
  static const std::string kClicks = "EPSA";
  static const std::string kKeys = "AaEeJjPpSsTtXxYy?";
  static const int kCodes[] = {0, 1, 2, 3, 4, 5, 17, 19};
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  const int draw = std::uniform_int_distribution<int>(0, 99)(rng);
  Step step;
  if (draw < 55) return step;
  if (draw < 75) {
    step.kind = Step::kClick;
    step.letter = pick(kClicks);
  } else if (draw < 85) {
    step.kind = Step::kKey;
    step.letter = pick(kKeys);
  } else if (draw < 93) {
    step.kind = Step::kMailbox;
    step.code = kCodes[std::uniform_int_distribution<int>(0, 7)(rng)];
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) step.text = std::string(1, pick(kKeys));
  } else {
    // Mostly one input active (or none), sometimes several.
    step.kind = Step::kRemote;
    const int bit = std::uniform_int_distribution<int>(0, 5)(rng);
    step.code = bit < 4 ? 0xFF & ~(1 << bit) : bit == 4 ? 0xFF : 0xF0 | std::uniform_int_distribution<int>(0, 15)(rng);
  }
  return step;
}

class ShockRunSequenceTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  // The last drive word on card 0 from the lines the card logged since the last look.
  int DriveWordNow() {
    std::ifstream log(Folder() + "/daqx.log", std::ios::binary);
    log.seekg(logOffset_);
    std::string line;
    while (std::getline(log, line)) {
      if (log.eof()) break;  // keep a line still being written for the next look
      logOffset_ = log.tellg();
      if (line.rfind("REG24 0 ", 0) != 0) continue;
      const auto f = testing::Fields(line);
      if (f.size() == 4) lastWord_ = std::stoi(f[2]);
      highest_ = std::max(highest_, lastWord_);
    }
    return lastWord_;
  }

  void Take(const Step& step) {
    FrmMok& frm = Window();
    switch (step.kind) {
      case Step::kTick:
        // Each running timer fires once, in the order of their intervals' ends.
        if (frm.Timer3().isActive()) Poll();
        if (frm.Timer2().isActive()) Repeat();
        if (frm.Timer1().isActive()) {
          clock.Advance(static_cast<std::uint32_t>(frm.Timer1().interval()));
          frm.SettlingTick();
        }
        break;
      case Step::kClick:
        if (step.letter == 'A') {
          QMetaObject::invokeMethod(frm.findChild<QObject*>("Image3"), "Clicked", Qt::DirectConnection);
        } else {
          const char* button = step.letter == 'E' ? "cmdEqual" : step.letter == 'P' ? "cmdPreTest" : "cmdStart";
          frm.findChild<QPushButton*>(button)->click();
        }
        break;
      case Step::kKey:
        frm.Guard([&] { HandleKeyCommand(Ctx(), static_cast<std::int16_t>(step.letter)); });
        break;
      case Step::kMailbox:
        Post(step.code, step.text);
        Poll();
        break;
      case Step::kRemote:
        testing::SetSimulatedPortC(step.code);
        Poll();
        break;
    }
  }

  // What must hold after every step; the broken rule, or empty.
  std::string Broken() {
    FrmMok& frm = Window();
    int marked = 0;
    for (int k = 0; k < 3; ++k) {
      const bool checked = frm.Checked(kRunItems[k]);
      marked += checked ? 1 : 0;
      const Rgb color = frm.ForeColor(kRunButtons[k]);
      if ((color.r == 255) != checked) return std::string(kRunButtons[k]) + " red unlike its mark";
    }
    if (marked > 1) return "more than one phase marked";
    if (frm.Visible("imgSine") != (marked == 1)) return "the run lamp unlike the marks";
    // A sequence at its count ends; pulses fired by keys outside one go on counting.
    const float count = Ctx().state.run.ShockCount;
    const bool firing = frm.Checked("mnuRunPretest") || frm.Checked("mnuRunStart");
    if (count < 0 || (firing && count >= kPulses) || count != static_cast<float>(static_cast<int>(count))) {
      return "pulse count " + std::to_string(count);
    }
    const int word = DriveWordNow();
    if (highest_ > testing::kFullDriveWord) return "drive word above full drive: " + std::to_string(highest_);
    if (marked == 0 && word > 0) return "driven while nothing runs: " + std::to_string(word);
    for (; boxesChecked_ < shown.size(); ++boxesChecked_) {
      if (shown[boxesChecked_].driveWord > 0) return "driven behind the box " + shown[boxesChecked_].text;
    }
    return {};
  }

  void ForgetStartUpWord() { lastWord_ = highest_ = 0; }
  int Highest() const { return highest_; }

 private:
  std::streamoff logOffset_ = 0;
  int lastWord_ = 0;
  int highest_ = 0;
  std::size_t boxesChecked_ = 0;
};

TEST_P(ShockRunSequenceTest, MarksCountAndDriveHoldAtEveryStep) {
  UseSimCard();
  WriteDefaultProfile({.pulses = kPulses, .remoteInputs = true});
  Launch();
  // The start-up's card set-up latches its attenuator word for a pulse it plays with an empty
  // output buffer; from here on every word the program latches counts.
  DriveWordNow();
  ForgetStartUpWord();
  dialogs.onMessage = [this](const std::string& text, const std::string&) { shown.push_back({text, DriveWordNow()}); };
  std::mt19937 rng(GetParam());
  std::deque<std::string> recent;
  for (int n = 0; n < kSteps; ++n) {
    const Step step = RandomStep(rng);
    recent.push_back(step.Describe());
    if (recent.size() > 8) recent.pop_front();
    Take(step);
    const std::string broken = Broken();
    if (!broken.empty()) {
      std::ostringstream steps;
      for (const auto& s : recent) steps << "\n  " << s;
      FAIL() << "seed " << GetParam() << ", step " << n << ": " << broken << "; the last steps:" << steps.str();
    }
  }
  EXPECT_GT(Highest(), 0) << "the sequence never drove the card";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShockRunSequenceTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace qor8
