#pragma once
// The random controller's one context: settings, engine state, board state and the ports.
// Created once in main (several may live side by side in a test). The display and report
// attach themselves after construction; until then the engine talks to stand-ins.

#include "board/board_context.h"
#include "board/board_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/settings.h"
#include "random/engine/random_ports.h"
#include "random/engine/random_state.h"

namespace qor8 {

class RandomContext;

// Takes the program's drive off before every board error box, and aborts a running test before
// a current source switches (defined with the run commands).
class RandomDriveGuard final : public BoardErrorGuard {
 public:
  explicit RandomDriveGuard(RandomContext& ctx) : ctx_(ctx) {}
  void BeforeBoardErrorBox() override;
  void BeforeCurrentSourceSwitch() override;
  void EndTestForCardChange() override;

 private:
  RandomContext& ctx_;
};

struct RandomPorts {
  Dialogs& dialogs;
  RandomForms& forms;
  Clock& clock;
  RandomSource& random;
};

class RandomContext {
 public:
  explicit RandomContext(const RandomPorts& ports)
      : dialogs(ports.dialogs), forms(ports.forms), clock(ports.clock), random(ports.random) {}
  RandomContext(const RandomContext&) = delete;
  RandomContext& operator=(const RandomContext&) = delete;

  ParamsArray Params{};
  RandomEngineState state;
  BoardState board;

  Dialogs& dialogs;
  RandomForms& forms;
  Clock& clock;
  RandomSource& random;

  RandomDisplay& display() { return *display_; }
  RandomReport& report() { return *report_; }
  void Attach(RandomDisplay& display) { display_ = &display; }
  void Attach(RandomReport& report) { report_ = &report; }

  // The board routines' view of this program.
  BoardContext Board() { return BoardContext{board, Params, state.run.DemoMode, dialogs, forms, &driveGuard_}; }

 private:
  RandomDriveGuard driveGuard_{*this};
  NoDisplay noDisplay_;
  NoReport noReport_;
  RandomDisplay* display_ = &noDisplay_;
  RandomReport* report_ = &noReport_;
};

}  // namespace qor8
