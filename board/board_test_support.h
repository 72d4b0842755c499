#pragma once
// Test support for the board layer: a context wired to the simulated card, a recording
// window, and readers of the card's call log.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/board_context.h"
#include "common/testing/recording_forms.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8::testing {

// What the window shows of the channel menus each time it is asked to.
struct ChannelMenus {
  int eightChannelFlag;
  int slaveBoardFlag;
};

class RecordingWindow : public BoardWindow, public RecordingForms {
 public:
  explicit RecordingWindow(const BoardState& board) : board_(board) {}
  void ShowActiveChannelMenus() override { menus.push_back({board_.EightChannelFlag, board_.SlaveBoardFlag}); }

  std::vector<ChannelMenus> menus;

 private:
  const BoardState& board_;
};

// The simulated card's environment for one scenario.
struct SimScenario {
  int cards = 2;
  int portC = 255;
  std::string fail = {};  // DAQX_SIM_FAIL
  bool icp = false;  // DAQX_SIM_ICP: inputs need their current source
  std::string amplifier = {};  // DAQX_SIM_AMPLIFIER: "voltage", "current" or empty (by the outputs)
};

// Points QOR8_DAQX_LIBRARY at the simulated card, resets it for `scenario` and sends its log
// to `logPath`.
void UseSimulatedCard(const SimScenario& scenario, const std::string& logPath);

// The value the simulated card reads on port C from now on (remote inputs pressed or released
// while a program runs); the cards keep their state.
void SetSimulatedPortC(int value);

// While `hold`, no block comes in on the simulated card (daqxSimHoldBlocks): a pulse block does
// not complete and a continuous acquisition's status counts no scan waiting.
void HoldSimulatedBlocks(bool hold);

// The simulated card's log from line `from` on, after a stop given while card 0's block was
// awaited: its status was being read when the stop wrote the drive's 0 ("REG24 0 0 0"), no block
// was read on card 0 from `from` on, and no drive word was written after it (but 0 again when
// `zeroAgain`: a program that sends its idle 0 at every tick).
void ExpectStopBeforeTheBlock(const std::vector<std::string>& log, std::size_t from, bool zeroAgain = false);

// The simulated card's failures from now on, written as DAQX_SIM_FAIL with each call counted
// from now; the cards keep their state.
void SetSimulatedFailures(const std::string& rules);

// A fresh, empty working folder of the running test's own, made the working folder while it
// lives, with the simulated card's log in it. Until UseSim, no driver library is found, so a
// program takes its no-hardware path.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Drives the simulated card (see SimScenario), its log in the folder.
  void UseSim(const SimScenario& scenario = {});
  void UseNoLibrary();
  std::vector<std::string> SimLog() const;

  // Writes or reads a file of the folder.
  void WriteFile(const std::string& name, const std::string& text) const;
  std::string ReadFile(const std::string& name) const;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string previousFolder_;
  std::string logPath_;
};

// The lines of a text file (the simulated card's log).
std::vector<std::string> ReadLines(const std::string& path);

// A board context on the simulated card, with the random controller's default settings.
class BoardTest : public ::testing::Test {
 protected:
  BoardTest();
  ~BoardTest() override;

  // Points QOR8_DAQX_LIBRARY at the simulated card and resets it for `scenario`.
  void UseSim(const SimScenario& scenario = {});
  // Points QOR8_DAQX_LIBRARY at `path` (a missing library or one without the routines).
  void UseLibrary(const std::string& path);

  // The simulated card's log, one entry per line.
  std::vector<std::string> Log() const;
  // Only the driver-call lines (no register lines), without port-A writes.
  std::vector<std::string> CallsWithoutPortA() const;
  // The values written to port A of `card`, in order.
  std::vector<int> PortAWrites(int card = 0) const;
  // The register lines ("REG24 ...", "REG8 ...", "REG16 ...").
  std::vector<std::string> Registers() const;

  ParamsArray Params{};
  float DemoMode = 0.0f;
  BoardState Board;
  ScriptedDialogs dialogs;
  RecordingWindow window{Board};
  BoardContext ctx{Board, Params, DemoMode, dialogs, window};

 private:
  std::string logPath_;
};

// The fields of a log line.
std::vector<std::string> Fields(const std::string& line);

}  // namespace qor8::testing
