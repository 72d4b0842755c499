// Qor8Mok on the simulated card with a profile of the Custom shape saved after its waveshape was
// read: the next start-up has no waveshape (a profile keeps the shape, not its values), so the
// reference pulse is 0 everywhere. Every way a run starts is refused with one box before
// anything is driven, the profile's arrival warns of it, and once the waveshape is read again
// the same start runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/testing/profile_text.h"
#include "shock/engine/remote_commands.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr const char* kWaveshape = "QorWaveC.001";
constexpr const char* kRefusal = "The test cannot run: the reference pulse is 0 everywhere";
constexpr const char* kWarning = "The pulse shape is Custom, but its waveshape is not loaded";
constexpr const char* kHowToLoad = "Shock Setup > Pulse Shape > Custom Shape";

// A 10 ms half-sine at 5.12 kHz (the default sampling), one value a line.
std::string HalfSineWaveshape() {
  std::string text;
  for (int k = 0; k < 1024; ++k) {
    const double v = k >= 205 && k <= 256 ? std::sin(3.14159 * (k - 205) / 51.0) : 0.0;
    text += std::to_string(v) + "\r\n";
  }
  return text;
}

// Each way a run starts: a button, a key, the mailbox's action or key, a remote input.
struct StartCase {
  const char* name;
  const char* button = nullptr;
  char key = 0;
  int mailbox = -1;  // the command posted (0: the key alone)
  int input = 0;     // the port C input pressed
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class ShockEmptyReferenceTest : public testing::ShockProgramTest {
 protected:
  // The profile of the Custom shape as the start-up's default, the program started afresh.
  void LaunchWithoutWaveshape() {
    UseSimCard({.cards = 1});
    WriteFile(kWaveshape, HalfSineWaveshape());
    WriteDefaultProfile({.pulses = 3, .remoteInputs = true}, kWaveshape);
    Launch();
    ASSERT_EQ(Ctx().Params(1), 9.0f);
    testing::SetSimulatedPortC(255);
    Poll();  // port C read once at rest, so an input going low is a press
  }
  void ReadWaveshape() {
    dialogs.QueueFileName(kWaveshape);
    Window().findChild<QAction*>("mnuShockShapeCustom")->trigger();
  }
  // The timers of a run as they would fire: the repetition timer, the settling delay, a poll.
  void FireTimers() {
    for (int n = 0; n < 3; ++n) {
      if (Window().Timer2().isActive()) Repeat();
      if (Window().Timer1().isActive()) {
        clock.Advance(static_cast<std::uint32_t>(Window().Timer1().interval()));
        Window().SettlingTick();
      }
      Poll();
    }
  }
  void Take(const StartCase& c) {
    if (c.button) Window().findChild<QPushButton*>(c.button)->click();
    if (c.key && c.mailbox < 0) Window().Guard([&] { HandleKeyCommand(Ctx(), c.key); });
    if (c.mailbox >= 0) {
      Post(c.mailbox, c.key ? std::string(1, c.key) : std::string());
      Poll();
    }
    if (c.input) {
      testing::SetSimulatedPortC(255 & ~c.input);
      Poll();
      testing::SetSimulatedPortC(255);
      Poll();
    }
  }
  std::vector<std::string> BoxesSince(std::size_t first) const {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < shown.size(); ++i) texts.push_back(shown[i].text);
    return texts;
  }
};

class ShockEmptyReferenceStartTest : public ShockEmptyReferenceTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ShockEmptyReferenceStartTest, IsRefusedBeforeAnyDriveAndRunsOnceTheWaveshapeIsRead) {
  const StartCase& c = GetParam();
  LaunchWithoutWaveshape();
  const float gain = Ctx().Params(31);
  const int triggers = Triggers();
  const std::size_t words = DriveWords().size(), boxes = shown.size();

  Take(c);
  FireTimers();
  const auto refused = BoxesSince(boxes);
  ASSERT_EQ(refused.size(), 1u) << (refused.empty() ? "no box" : refused.back());
  EXPECT_EQ(refused[0].rfind(kRefusal, 0), 0u) << refused[0];
  EXPECT_NE(refused[0].find(kHowToLoad), std::string::npos) << refused[0];
  EXPECT_EQ(Triggers(), triggers) << "a pulse was fired";
  const auto after = DriveWords();
  EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(words), after.end(),
                          [](int word) { return word == 0; }))
      << "a drive word above 0 was sent";
  EXPECT_FALSE(Running());
  EXPECT_EQ(Ctx().Params(31), gain) << "no equalization began";
  EXPECT_EQ(Ctx().state.run.ShockCount, 0.0f);

  // The waveshape read again: the same start runs and drives the card.
  ReadWaveshape();
  const std::size_t wordsBefore = DriveWords().size(), boxesBefore = shown.size();
  dialogs.QueueFileName("QorTestC.001");  // the equalization's name questions answered
  dialogs.QueueFileName("QorDataC.001");
  Take(c);
  FireTimers();
  for (const std::string& text : BoxesSince(boxesBefore)) EXPECT_EQ(text.rfind(kRefusal, 0), std::string::npos) << text;
  EXPECT_GT(Triggers(), triggers) << "no pulse was fired";
  const auto driven = DriveWords();
  ASSERT_GT(driven.size(), wordsBefore);
  EXPECT_GT(*std::max_element(driven.begin() + static_cast<std::ptrdiff_t>(wordsBefore), driven.end()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ShockEmptyReferenceStartTest,
    ::testing::Values(StartCase{"EqualizeButton", "cmdEqual"}, StartCase{"PretestButton", "cmdPreTest"},
                      StartCase{"StartButton", "cmdStart"}, StartCase{"EKey", nullptr, 'E'},
                      StartCase{"PKey", nullptr, 'P'}, StartCase{"SKey", nullptr, 'S'},
                      StartCase{"MailboxEqualize", nullptr, 0, 1}, StartCase{"MailboxStart", nullptr, 0, 3},
                      StartCase{"MailboxPretest", nullptr, 0, 4}, StartCase{"MailboxKeyE", nullptr, 'E', 0},
                      StartCase{"RemoteEqualizeInput", nullptr, 0, -1, 1},
                      StartCase{"RemoteStartInput", nullptr, 0, -1, 4},
                      StartCase{"RemotePretestInput", nullptr, 0, -1, 8}),
    testing::CaseName());

// The profile's arrival says so once it is in force, at the start-up and at File > Open Profile
// of both layouts; with the waveshape read, an opened profile of the Custom shape says nothing.
TEST_F(ShockEmptyReferenceTest, AnArrivingProfileOfTheCustomShapeWarnsWhileItsWaveshapeIsNotRead) {
  LaunchWithoutWaveshape();
  const auto warnings = [&](std::size_t from) {
    const auto texts = BoxesSince(from);
    return std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
      return t.rfind(kWarning, 0) == 0 && t.find(kHowToLoad) != std::string::npos;
    });
  };
  EXPECT_EQ(warnings(0), 1) << "at the start-up";
  WriteFile("old.prf", LegacyProfileText(ReadFile("QorFileC.000")));
  for (const auto& [item, file] : {std::pair{"mnuFileOpenProfile", "QorFileC.000"},
                                   std::pair{"mnuFileOpenLegacyProfile", "old.prf"}}) {
    const std::size_t boxes = shown.size();
    dialogs.QueueFileName(file);
    Window().findChild<QAction*>(item)->trigger();
    EXPECT_EQ(Ctx().Params(1), 9.0f) << item << ": the profile was applied";
    EXPECT_EQ(warnings(boxes), 1) << item;
  }
  ReadWaveshape();
  const std::size_t boxes = shown.size();
  dialogs.QueueFileName("QorFileC.000");
  Window().findChild<QAction*>("mnuFileOpenProfile")->trigger();
  EXPECT_EQ(warnings(boxes), 0);
}

}  // namespace
}  // namespace qor8
